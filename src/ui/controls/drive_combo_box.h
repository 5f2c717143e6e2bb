#pragma once

#include <QComboBox>
#include <QPointer>

#include <string>
#include <vector>

namespace tarvik::ui {

class DirectoryListBox;

/// The drive selector: the mounted volumes, each shown by its root folder. Choosing one
/// moves the linked directory list to its root first and then raises driveChanged. When
/// the directory list wanders onto another volume, the selector quietly shows that one.
/// It gives no report of the volume it starts with.
class DriveComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit DriveComboBox(QWidget* parent = nullptr);

  /// The volumes to offer, as raw root paths.
  void setVolumes(const std::vector<std::string>& roots);
  void setDirectoryList(DirectoryListBox* directoryList);

  /// The root of the volume shown, or the empty text.
  std::string drive() const;
  /// Shows the volume that holds `path`, without raising driveChanged.
  void showVolumeOf(const std::string& path);

 signals:
  void driveChanged();

 private:
  void choose(int index);

  std::vector<std::string> roots_;
  std::string shown_;
  QPointer<DirectoryListBox> directoryList_;
};

}  // namespace tarvik::ui
