#pragma once

#include <QString>
#include <QWidget>

#include <sys/types.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/desktop/beep.h"
#include "platform/memory_file_system.h"
#include "platform/posix_file_system.h"
#include "support/test_files.h"
#include "ui/Fileman/film_form.h"
#include "ui_test_support.h"

namespace tarvik::test {

/// The two file systems the file manager's cases run on: the in-memory one, and the real
/// one in a fresh temporary folder.
enum class Disk { Memory, Real };

/// What an operation could change in a file, as the file system tells it.
struct FileFacts {
  std::vector<std::byte> bytes;
  std::uint32_t attributes = 0;
  bool operator==(const FileFacts&) const = default;
};
std::ostream& operator<<(std::ostream& out, const FileFacts& facts);

/// The file manager on its own, shown on Qt's offscreen platform: a stand-in browser
/// window whose selection the test sets, the dialog on one of the two disks (the in-memory
/// one unless the test asks for the real one), beeps counted and message boxes recorded.
class FilmDialogTest : public ::testing::Test {
 protected:
  explicit FilmDialogTest(Disk disk = Disk::Memory);
  ~FilmDialogTest() override;

  /// The file system the dialog works on.
  platform::FileSystem& Files();
  /// The folder the test's files live in, and a path inside it.
  const std::filesystem::path& Root() const { return root_; }
  std::string Folder() const { return root_.string(); }
  std::string File(const std::string& name) const { return (root_ / name).string(); }

  /// Writes `name` in the folder with `bytes`; without a write bit in `mode` the file is
  /// read-only (on the real disk, `mode` is its permission bits).
  std::string Write(const std::string& name, const std::vector<std::byte>& bytes, mode_t mode = 0644);
  /// Makes the folder `name` (and those on the way) in the folder; returns its path.
  std::string MakeFolder(const std::string& name);
  /// Every file below the folder by its path inside it: a failed operation must leave
  /// this as it was.
  std::map<std::string, FileFacts> State();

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

  const Disk disk_;
  platform::MemoryFileSystem memory_;
  platform::PosixFileSystem real_;
  QWidget browser_;
  std::string selection_;  ///< the browser list's current file, as the dialog asks for it
  ui::ReselectRequest reselect_;
  MessageRecorder messages_;
  int beeps_ = 0;

 private:
  void AddState(const std::string& folder, const std::string& prefix, std::map<std::string, FileFacts>& state);

  std::optional<TempDir> realFolder_;
  std::filesystem::path root_;
  desktop::ScopedBeepHandler beepCounter_;
  std::unique_ptr<ui::TFilmForm> form_;
};

}  // namespace tarvik::test
