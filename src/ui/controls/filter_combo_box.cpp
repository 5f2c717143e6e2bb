/*
 * Keeps the filters behind a combo box and passes the chosen one's mask to the linked file list.
 * The mask follows chosen_, which setFilters and the user's choice change. Filters and file list
 * may be set in either order, since each setter pushes the mask once both are present.
 */
#include "ui/controls/filter_combo_box.h"

#include "ui/controls/file_list_box.h"

namespace tarvik::ui {

FilterComboBox::FilterComboBox(QWidget* parent) : QComboBox(parent) {
  connect(this, &QComboBox::activated, this, &FilterComboBox::choose);
}

void FilterComboBox::setFilters(const std::vector<FileFilter>& filters) {
  filters_ = filters;
  clear();
  for (const FileFilter& filter : filters_) addItem(filter.text);
  chosen_ = filters_.empty() ? -1 : 0;
  setCurrentIndex(chosen_);
  if (fileList_ && chosen_ >= 0) fileList_->setMask(mask());
}

void FilterComboBox::setFileList(FileListBox* fileList) {
  fileList_ = fileList;
  if (fileList_ && chosen_ >= 0) fileList_->setMask(mask());
}

std::string FilterComboBox::mask() const {
  return chosen_ < 0 ? std::string() : filters_[static_cast<std::size_t>(chosen_)].mask;
}

void FilterComboBox::choose(int index) {
  // Qt also emits activated when the current item is picked again; that gives no second setMask
  // and no filterChanged.
  if (index < 0 || index == chosen_) return;
  chosen_ = index;
  if (fileList_) fileList_->setMask(mask());
  emit filterChanged();
}

}  // namespace tarvik::ui
