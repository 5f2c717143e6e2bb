#pragma once

#include <QListWidget>
#include <QPixmap>
#include <QPointer>

#include <string>

#include "platform/file_system.h"

namespace tarvik::ui {

class FileListBox;

/// The classic directory list: the path from the root down to the current directory as
/// indented rows with open-folder pictures, then the current directory's subdirectories
/// with closed-folder pictures, sorted without regard to case. A double click or Enter
/// on a row makes that directory current. A linked file list follows the directory.
class DirectoryListBox : public QListWidget {
  Q_OBJECT

 public:
  static constexpr int kItemHeight = 16;
  static constexpr int kIndentStep = 8;
  /// The raw path of the directory a row stands for.
  static constexpr int PathRole = Qt::UserRole + 1;

  /// The list reads its folders in `fileSystem`, which outlives it.
  explicit DirectoryListBox(platform::FileSystem& fileSystem, QWidget* parent = nullptr);

  /// Makes `directory` current (raw bytes). The linked file list follows first, then
  /// directoryChanged is raised. False, and nothing changes, when it cannot be entered.
  bool setDirectory(const std::string& directory);
  const std::string& directory() const { return directory_; }

  void setFileList(FileListBox* fileList);
  void setFolderPictures(const QPixmap& open, const QPixmap& closed);

  /// Reads the subdirectories again.
  void refresh();

 signals:
  void directoryChanged();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void openRow(int row);
  void addRow(const QString& text, const std::string& path, int level, const QPixmap& picture);

  std::string directory_;
  platform::FileSystem* fileSystem_;
  QPointer<FileListBox> fileList_;
  QPixmap openFolder_;
  QPixmap closedFolder_;
};

}  // namespace tarvik::ui
