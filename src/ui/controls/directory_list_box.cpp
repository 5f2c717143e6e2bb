/*
 * Turns the current directory into rows, each holding its own raw path, so that opening a row
 * needs no look at its text or its neighbours. Keys and double clicks go through openRow to
 * setDirectory, which checks the target, rebuilds the rows and then passes the change on to the
 * file list and the signal. The rows are a snapshot: refresh has to run for changes on disk to
 * show.
 */
#include "ui/controls/directory_list_box.h"

#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

#include "platform/native_path.h"
#include "ui/controls/file_list_box.h"
#include "ui/controls/list_item_delegate.h"
#include "ui/controls/qt_conversions.h"

namespace tarvik::ui {
namespace {


// "/a/b" gives "a" and "b"; the root itself has no components.
std::vector<std::string> ComponentsOf(const std::string& path) {
  // Empty pieces are dropped, so "/a//b" also gives "a" and "b". When no separator is left, find
  // returns npos and min turns that into the end of the text.
  std::vector<std::string> components;
  std::size_t start = 0;
  while (start < path.size()) {
    const std::size_t end = std::min(path.find(platform::kPathSeparator, start), path.size());
    if (end > start) components.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return components;
}

std::vector<std::pair<QString, std::string>> SubdirectoriesOf(platform::FileSystem& fileSystem,
                                                              const std::string& directory) {
  std::vector<std::pair<QString, std::string>> found;
  // std::move is only a cast here: ShownName has read the name before emplace_back moves it into
  // the pair.
  for (platform::DirectoryEntry& entry : fileSystem.ListDirectory(directory))
    if (entry.Kind == platform::EntryKind::Directory) found.emplace_back(ShownName(entry.Name), std::move(entry.Name));
  // Names that differ only in case, or that are shown alike, fall back to their raw bytes, so the
  // order does not depend on how the file system lists them.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    const int order = QString::compare(a.first, b.first, Qt::CaseInsensitive);
    return order != 0 ? order < 0 : a.second < b.second;
  });
  return found;
}

}  // namespace

DirectoryListBox::DirectoryListBox(platform::FileSystem& fileSystem, QWidget* parent)
    : QListWidget(parent), fileSystem_(&fileSystem) {
  setItemDelegate(new ListItemDelegate(kItemHeight, kIndentStep, this));
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// The trailing separator goes first, so that two spellings of one directory do not count as a
// change. Opening the current directory again rereads its rows but raises no signal and leaves the
// file list alone.
bool DirectoryListBox::setDirectory(const std::string& directory) {
  const std::string target = platform::WithoutTrailingSeparator(directory);
  if (!fileSystem_->IsEnterableDirectory(target)) return false;
  const bool changed = target != directory_;
  directory_ = target;
  refresh();
  if (changed) {
    if (fileList_) fileList_->setDirectory(directory_);
    emit directoryChanged();
  }
  return true;
}

void DirectoryListBox::setFileList(FileListBox* fileList) {
  fileList_ = fileList;
  if (fileList_ && !directory_.empty()) fileList_->setDirectory(directory_);
}

void DirectoryListBox::setFolderPictures(const QPixmap& open, const QPixmap& closed) {
  openFolder_ = open, closedFolder_ = closed;
  // Each row carries its own copy of the picture, so rows already built have to be made again.
  refresh();
}

void DirectoryListBox::refresh() {
  clear();
  if (directory_.empty()) return;
  const std::string root(1, platform::kPathSeparator);
  addRow(ShownName(root), root, 0, openFolder_);
  std::string path;
  int level = 0;
  // For "/a/b" the rows are "/" at level 0, "/a" at level 1 and "/a/b" at level 2; subdirectories
  // follow at level 3. For the root the loop adds nothing and they follow at level 1.
  for (const std::string& component : ComponentsOf(directory_)) {
    path += platform::kPathSeparator + component;
    addRow(ShownName(component), path, ++level, openFolder_);
  }
  // Taken before the subdirectories are added, while the last row is still the current directory
  // itself; for "/a/b" that is row 2.
  const int currentRow = count() - 1;
  for (const auto& [shown, name] : SubdirectoriesOf(*fileSystem_, directory_))
    addRow(shown, platform::JoinPath(directory_, name), level + 1, closedFolder_);
  setCurrentRow(currentRow);
  scrollToItem(item(currentRow));
}

void DirectoryListBox::addRow(const QString& text, const std::string& path, int level,
                              const QPixmap& picture) {
  auto* row = new QListWidgetItem(text, this);
  row->setData(PathRole, QByteArray::fromStdString(path));
  row->setData(ListItemDelegate::IndentRole, level);
  if (!picture.isNull()) row->setData(Qt::DecorationRole, picture);
}

void DirectoryListBox::openRow(int row) {
  if (row < 0 || row >= count()) return;
  // The path is copied out of the item before the call, because refresh deletes every item while
  // setDirectory runs.
  setDirectory(item(row)->data(PathRole).toByteArray().toStdString());
}

void DirectoryListBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // With no current row this passes -1, which openRow ignores.
    openRow(currentRow());
    event->accept();
    return;
  }
  QListWidget::keyPressEvent(event);
}

void DirectoryListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  if (event->button() == Qt::LeftButton && index.isValid()) {
    openRow(index.row());
    event->accept();
    return;
  }
  QListWidget::mouseDoubleClickEvent(event);
}

}  // namespace tarvik::ui
