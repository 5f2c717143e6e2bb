/*
 * Keeps three things in step: the offered roots, the root in shown_ and the index the combo box
 * displays. A user's choice runs through choose, which moves the directory list; a move made in
 * the directory list comes back through showVolumeOf.
 */
#include "ui/controls/drive_combo_box.h"

#include <QFile>

#include <algorithm>

#include "platform/desktop/mounted_volumes.h"
#include "ui/controls/directory_list_box.h"
#include "ui/controls/qt_conversions.h"

namespace tarvik::ui {

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent) {
  // activated comes only from the user's choices, so the setCurrentIndex calls below do not lead
  // back into choose.
  connect(this, &QComboBox::activated, this, &DriveComboBox::choose);
}

void DriveComboBox::setVolumes(const std::vector<std::string>& roots) {
  roots_ = roots;
  clear();
  for (const std::string& root : roots_) addItem(ShownName(root));
  // Qt selects the first item added to an empty combo box; this takes that back until showVolumeOf
  // finds the real volume.
  setCurrentIndex(-1);
  shown_.clear();
}

void DriveComboBox::setDirectoryList(DirectoryListBox* directoryList) {
  if (directoryList_) disconnect(directoryList_, nullptr, this, nullptr);
  directoryList_ = directoryList;
  if (!directoryList_) return;
  connect(directoryList_, &DirectoryListBox::directoryChanged, this,
          [this] { showVolumeOf(directoryList_->directory()); });
  showVolumeOf(directoryList_->directory());
}

std::string DriveComboBox::drive() const { return shown_; }

void DriveComboBox::showVolumeOf(const std::string& path) {
  const std::string root = desktop::VolumeRootOf(path, roots_);
  const auto found = std::find(roots_.begin(), roots_.end(), root);
  shown_ = found != roots_.end() ? root : std::string();
  setCurrentIndex(found != roots_.end() ? static_cast<int>(found - roots_.begin()) : -1);
}

void DriveComboBox::choose(int index) {
  if (index < 0 || index >= static_cast<int>(roots_.size())) return;
  const std::string& root = roots_[static_cast<std::size_t>(index)];
  if (root == shown_) return;
  // The combo box already displays the new choice, so when the root cannot be entered the volume
  // of the unchanged directory is put back.
  if (directoryList_ && !directoryList_->setDirectory(root)) {
    showVolumeOf(directoryList_->directory());
    return;
  }
  // Needed even after a successful move: without a linked list, or with one already at this root,
  // no directoryChanged arrives to set it.
  shown_ = root;
  setCurrentIndex(index);
  emit driveChanged();
}

}  // namespace tarvik::ui
