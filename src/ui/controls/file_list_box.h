#pragma once

#include <QListView>
#include <QPointer>

#include <cstdint>
#include <string>

#include "ui/controls/file_list_model.h"

class QLineEdit;

namespace tarvik::ui {

/// The classic file list: the files of one directory that match a mask and an attribute
/// filter, sorted without regard to case, each with a small picture, 16 pixels a row.
/// Every row keeps its file's raw name, so names that are not UTF-8 survive. One row at
/// most is selected: the list's current file. A linked edit shows the current file's
/// name, or the mask while none is current.
///
/// As a classic single-selection list, once a file is chosen the user can only choose
/// another: the left button on a row and every keyboard move choose (whatever modifiers
/// are held); no key, no other button and no click beside the rows unchooses or moves the
/// choice, and the keyboard's current row is always the chosen one.
class FileListBox : public QListView {
  Q_OBJECT

 public:
  static constexpr int kItemHeight = 16;

  /// The list reads its files in `fileSystem`, which outlives it.
  explicit FileListBox(platform::FileSystem& fileSystem, QWidget* parent = nullptr);

  /// Shows the files of `directory` (raw bytes); no file is current afterwards.
  void setDirectory(const std::string& directory);
  const std::string& directory() const { return directory_; }

  /// Sets the mask ("*.pud;*.sav") and lists again.
  void setMask(const std::string& mask);
  const std::string& mask() const { return mask_.Text(); }

  /// The attribute bits (read-only, hidden, system) whose files are listed; lists again.
  void setAttributeFilter(std::uint32_t attributes);

  void setFileNameEdit(QLineEdit* edit);
  /// Puts the current file's name, or the mask, back into the linked edit, over whatever
  /// the user typed there.
  void restoreFileNameEdit();
  void setFilePicture(const QPixmap& picture);

  /// Reads the directory again from disk; no file is current afterwards.
  void refresh();

  int count() const;
  /// The row of the current file, −1 when none is.
  int currentRow() const;
  /// Makes `row` current (−1: none) without counting as a click.
  void setCurrentRow(int row);
  /// Makes the file called `rawName` current, if the list holds it; false otherwise.
  bool setCurrentFileName(const std::string& rawName);

  /// The current file's raw name, or the empty text.
  std::string currentFileName() const;
  /// The current file's full path, or the empty text when no file is current.
  std::string currentFilePath() const;
  std::string fileNameAt(int row) const;
  QString displayNameAt(int row) const;
  /// The raw name of the file shown as `displayName`, for names typed by the user;
  /// the name's local encoding when no row shows it.
  std::string rawNameOf(const QString& displayName) const;

 signals:
  /// The user chose a file: a left-button press on a row (also on the chosen one), or a
  /// move of the current row by keyboard.
  void fileClicked();
  void fileDoubleClicked();
  /// The right mouse button went down at `position` (list pixels). The selection stays.
  void rightButtonPressed(QPoint position);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  void updateFileNameEdit();
  /// The row under `position` (viewport pixels), −1 beside the rows.
  int rowAt(QPoint position) const;

  FileListModel model_;
  std::string directory_;
  platform::FileSystem* fileSystem_;
  FileMask mask_;
  std::uint32_t attributeFilter_ = 0;
  QPointer<QLineEdit> fileNameEdit_;
};

}  // namespace tarvik::ui
