#include "ui/controls/file_list_box.h"

#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "platform/native_path.h"
#include "ui/controls/list_item_delegate.h"
#include "ui/controls/qt_conversions.h"

namespace tarvik::ui {

FileListBox::FileListBox(platform::FileSystem& fileSystem, QWidget* parent)
    : QListView(parent), model_(this), fileSystem_(&fileSystem) {
  setModel(&model_);
  setItemDelegate(new ListItemDelegate(kItemHeight, 0, this));
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &FileListBox::updateFileNameEdit);
}

void FileListBox::setDirectory(const std::string& directory) {
  directory_ = directory;
  refresh();
}

void FileListBox::setMask(const std::string& mask) {
  mask_ = FileMask(mask);
  refresh();
}

void FileListBox::setAttributeFilter(std::uint32_t attributes) {
  attributeFilter_ = attributes;
  refresh();
}

void FileListBox::setFileNameEdit(QLineEdit* edit) {
  fileNameEdit_ = edit;
  updateFileNameEdit();
}

void FileListBox::restoreFileNameEdit() { updateFileNameEdit(); }

void FileListBox::setFilePicture(const QPixmap& picture) { model_.setPicture(picture); }

void FileListBox::refresh() {
  model_.setEntries(directory_.empty() ? std::vector<FileListEntry>{}
                                       : ReadFileList(*fileSystem_, directory_, mask_, attributeFilter_));
  updateFileNameEdit();
}

int FileListBox::count() const { return model_.rowCount(); }

int FileListBox::currentRow() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void FileListBox::setCurrentRow(int row) {
  if (row < 0 || row >= count()) {
    selectionModel()->clear();
    return;
  }
  const QModelIndex index = model_.index(row);
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  scrollTo(index);
}

bool FileListBox::setCurrentFileName(const std::string& rawName) {
  const int row = model_.rowOf(rawName);
  if (row < 0) return false;
  setCurrentRow(row);
  return true;
}

std::string FileListBox::currentFileName() const {
  const int row = currentRow();
  return row < 0 ? std::string() : fileNameAt(row);
}

std::string FileListBox::currentFilePath() const {
  const int row = currentRow();
  return row < 0 ? std::string() : platform::JoinPath(directory_, fileNameAt(row));
}

std::string FileListBox::fileNameAt(int row) const { return model_.entry(row).rawName; }

QString FileListBox::displayNameAt(int row) const { return model_.entry(row).displayName; }

std::string FileListBox::rawNameOf(const QString& displayName) const {
  const int row = model_.rowOfDisplayName(displayName);
  if (row >= 0) return fileNameAt(row);
  return QFile::encodeName(displayName).toStdString();
}

namespace {

bool MovesCurrentRow(int key) {
  switch (key) {
    case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Left: case Qt::Key_Right:
    case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Home: case Qt::Key_End:
      return true;
    default:
      return false;
  }
}

}  // namespace

void FileListBox::keyPressEvent(QKeyEvent* event) {
  // Space chooses nothing that is not chosen already; with Ctrl, Qt's list would unchoose.
  if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Select) {
    event->accept();
    return;
  }
  const int before = currentRow();
  if (MovesCurrentRow(event->key())) {
    // With Ctrl or Shift Qt's list moves the focus frame without choosing; here every move
    // chooses.
    QKeyEvent plain(QEvent::KeyPress, event->key(), event->modifiers() & Qt::KeypadModifier);
    QListView::keyPressEvent(&plain);
    event->setAccepted(plain.isAccepted());
  } else {
    QListView::keyPressEvent(event);
  }
  if (currentRow() != before && currentRow() >= 0) emit fileClicked();
}

void FileListBox::mousePressEvent(QMouseEvent* event) {
  event->accept();
  // The right button opens the popup menu on the file already chosen; it must not move
  // the selection as Qt's views do.
  if (event->button() == Qt::RightButton) {
    emit rightButtonPressed(event->position().toPoint());
    return;
  }
  const int row = rowAt(event->position().toPoint());
  if (event->button() != Qt::LeftButton || row < 0) return;
  setCurrentRow(row);
  emit fileClicked();
}

// Dragging with a button held chooses nothing: the press chose already.
void FileListBox::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() != Qt::NoButton) {
    event->accept();
    return;
  }
  QListView::mouseMoveEvent(event);
}

void FileListBox::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

// The double click's first press chose the row; a second press that lands on another row
// chooses that one before the double click counts.
void FileListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  const int row = rowAt(event->position().toPoint());
  if (event->button() != Qt::LeftButton || row < 0) return;
  if (row != currentRow()) {
    setCurrentRow(row);
    emit fileClicked();
  }
  emit fileDoubleClicked();
}

void FileListBox::focusInEvent(QFocusEvent* event) {
  QListView::focusInEvent(event);
  // Qt makes the first row current on focus without selecting it; the first Down key
  // would then skip it. With no file chosen, the list keeps no current row.
  if (currentRow() < 0) selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

int FileListBox::rowAt(QPoint position) const {
  const QModelIndex index = indexAt(position);
  return index.isValid() ? index.row() : -1;
}

void FileListBox::updateFileNameEdit() {
  if (!fileNameEdit_) return;
  const int row = currentRow();
  fileNameEdit_->setText(row < 0 ? ShownName(mask_.Text())
                                 : displayNameAt(row));
}

}  // namespace tarvik::ui
