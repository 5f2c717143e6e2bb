#pragma once

#include <QComboBox>
#include <QPointer>
#include <QString>

#include <string>
#include <vector>

namespace tarvik::ui {

class FileListBox;

/// One choice of a filter selector: what it shows and the mask it gives the file list.
struct FileFilter {
  QString text;
  std::string mask;
};

/// The filter selector: choosing a filter sets the linked file list's mask and then
/// raises filterChanged. The first filter is chosen at start.
class FilterComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit FilterComboBox(QWidget* parent = nullptr);

  void setFilters(const std::vector<FileFilter>& filters);
  void setFileList(FileListBox* fileList);

  /// The mask of the chosen filter.
  std::string mask() const;

 signals:
  void filterChanged();

 private:
  void choose(int index);

  std::vector<FileFilter> filters_;
  int chosen_ = -1;
  QPointer<FileListBox> fileList_;
};

}  // namespace tarvik::ui
