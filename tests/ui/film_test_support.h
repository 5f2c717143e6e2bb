#pragma once

#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/beep.h"
#include "platform/posix_file_system.h"
#include "support/test_files.h"
#include "ui/Fileman/film_form.h"
#include "ui_test_support.h"

namespace tarvik::test {

/// The file manager on its own, shown on Qt's offscreen platform: a stand-in browser
/// window whose selection the test sets, the dialog on a file system, beeps counted and
/// message boxes recorded. Files live in a fresh temporary folder.
class FilmDialogTest : public ::testing::Test {
 protected:
  FilmDialogTest();
  ~FilmDialogTest() override;

  /// Recreates the dialog on another file system (the in-memory one, say).
  void UseFileSystem(platform::FileSystem& fileSystem);

  /// Writes `name` in the folder with `bytes` and permission bits `mode`.
  std::string Write(const std::string& name, const std::vector<std::byte>& bytes, mode_t mode = 0644);
  std::string Folder() const { return dir_.Path().string(); }

  ui::TFilmForm& Form() { return *form_; }
  const ui::FilmControls& C() const { return form_->controls(); }

  /// The label's text as the dialog shows it, line breaks as carriage returns.
  std::string Label() const;
  /// The edit's text.
  std::string Edit() const;
  /// Types into the edit, key by key.
  void Type(const QString& text);
  /// Pastes into the edit from the clipboard, as Ctrl+V does.
  void Paste(const QString& text);
  /// Makes `directory` the directory list's directory, as a double click would.
  void ChooseDirectory(const std::string& directory);
  void ClickOk();
  void ClickCancel();
  void ClickSpecial();

  /// The message boxes shown, with their lines joined by carriage returns again.
  std::vector<std::string> Warnings() const;
  /// The client height of the dialog.
  int Height() const { return form_->height(); }

  TempDir dir_;
  QWidget browser_;
  std::string selection_;  ///< the browser list's current file, as the dialog asks for it
  ui::ReselectRequest reselect_;
  MessageRecorder messages_;
  int beeps_ = 0;
  platform::PosixFileSystem fs_;

 private:
  desktop::ScopedBeepHandler beepCounter_;
  std::unique_ptr<ui::TFilmForm> form_;
};

}  // namespace tarvik::test
