#pragma once

#include <QColor>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/message_box.h"
#include "platform/memory_file_system.h"
#include "support/test_files.h"
#include "ui/Openpud/browser_controls.h"

class QWidget;

/// Test failures show texts as texts.
void PrintTo(const QString& text, std::ostream* out);

namespace tarvik::ui {
class ComparisonWindow;
class ImageBox;
class FileListBox;
class ProgramWindows;
class TOpenWar;
}  // namespace tarvik::ui

namespace tarvik::test {

/// A folder of the in-memory file system, made as it is created, with the calls tests
/// make of a folder of their own.
class MemoryFolder {
 public:
  MemoryFolder(platform::MemoryFileSystem& files, const std::string& path);

  const std::filesystem::path& Path() const { return path_; }
  /// The path of `name` inside the folder.
  std::string File(const std::string& name) const;
  /// Writes `bytes` to `name` inside the folder (folders on the way are made) and returns
  /// its path.
  std::string Write(const std::string& name, const std::vector<std::byte>& bytes) const;
  /// Makes the folder `name` inside the folder and returns its path.
  std::string MakeFolder(const std::string& name) const;

 private:
  platform::MemoryFileSystem& files_;
  std::filesystem::path path_;
};

/// One message box that would have been shown.
struct RecordedMessage {
  QString caption;
  QString text;
};

/// Records message boxes instead of showing them, for as long as it lives.
class MessageRecorder {
 public:
  MessageRecorder();
  const std::vector<RecordedMessage>& Messages() const { return messages_; }
  void Clear() { messages_.clear(); }

 private:
  std::vector<RecordedMessage> messages_;
  desktop::ScopedMessageBoxHandler handler_;
};

/// The colour of one pixel of an image control's picture.
QColor PixelOf(const ui::ImageBox& image, int x, int y);

/// Clicks the row of `displayName` in a file list as the user does; fails the test when
/// the list holds no such row.
void ClickFile(ui::FileListBox& list, const QString& displayName);

/// Waits until the comparison window shows the result of the comparison asked for last
/// (its files are read on a thread of its own); false when it does not within 10 s.
bool WaitForComparison(ui::ComparisonWindow& window);

/// A scenario of 32 × 32 light sea (Forest) with one red unit at the top-left cell.
std::vector<std::byte> SeaScenarioWithRedUnit();

/// The browser started as the program starts it, on the in-memory file system whose working
/// directory is a fresh folder: the three windows, the browser shown and active. Message
/// boxes are recorded.
class BrowserTest : public ::testing::Test {
 protected:
  BrowserTest();
  ~BrowserTest() override;

  /// Writes `bytes` as `name` into the folder; call before StartBrowser, or Refresh().
  std::string Write(const std::string& name, const std::vector<std::byte>& bytes);
  /// Creates the windows, shows the browser and waits until it is active.
  void StartBrowser();
  /// The browser reads its folder again (as after another program changed it).
  void Refresh();
  /// Clicks a file of the list and returns when its reading is done.
  void Click(const std::string& name);

  ui::TOpenWar& Window();
  ui::ProgramWindows& Windows() { return *windows_; }
  const ui::BrowserControls& C();
  /// Shows a secondary window of the program and closes it again, as the file manager or
  /// the about box does; the browser then becomes active again.
  void VisitSecondaryWindow();

  platform::MemoryFileSystem files_;
  MemoryFolder dir_{files_, "/home/player/maps"};
  MessageRecorder messages_;

 private:
  std::unique_ptr<ui::ProgramWindows> windows_;
};

}  // namespace tarvik::test
