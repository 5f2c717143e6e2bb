/*
 * Gives the window tests map files held in memory, recorded message boxes and a browser driven by
 * real clicks and activations. BrowserTest points the file system at its folder on construction,
 * and StartBrowser then creates the windows on it. Refresh, Click and the window accessors go
 * through those windows, so StartBrowser has to come first. The waits keep Qt's event loop
 * running, which activation depends on.
 */
#include "ui_test_support.h"

#include <QApplication>
#include <QFile>
#include <QTest>

#include "samples/map_builder.h"
#include "ui/Abouttxt/about_form.h"
#include "ui/Collection/comparison_window.h"
#include "ui/Openpud/open_war.h"
#include "ui/controls/file_list_box.h"
#include "ui/controls/image_box.h"
#include "ui/controls/qt_conversions.h"
#include "ui/program_windows.h"

void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace tarvik::test {

MemoryFolder::MemoryFolder(platform::MemoryFileSystem& files, const std::string& path)
    : files_(files), path_(path) {
  files_.AddDirectory(path);
}

std::string MemoryFolder::File(const std::string& name) const { return (path_ / name).string(); }

std::string MemoryFolder::Write(const std::string& name, const std::vector<std::byte>& bytes) const {
  const std::string path = File(name);
  files_.AddFile(path, bytes);
  return path;
}

std::string MemoryFolder::MakeFolder(const std::string& name) const {
  const std::string path = File(name);
  files_.AddDirectory(path);
  return path;
}

// The handler captures this object's address and appends to messages_, which is declared before
// handler_ and so outlives it.
MessageRecorder::MessageRecorder()
    : handler_([this](const QString& caption, const QString& text) {
        messages_.push_back({caption, text});
      }) {}

QColor PixelOf(const ui::ImageBox& image, int x, int y) { return image.picture().pixelColor(x, y); }

bool WaitForComparison(ui::ComparisonWindow& window) {
  return QTest::qWaitFor([&] { return !window.comparing(); }, 10'000);
}

void ClickFile(ui::FileListBox& list, const QString& displayName) {
  for (int row = 0; row < list.count(); ++row) {
    if (list.displayNameAt(row) != displayName) continue;
    // The rectangle is in viewport coordinates, so the click goes to the viewport and not to the
    // list itself.
    const QRect place = list.visualRect(list.model()->index(row, 0));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, place.center());
    return;
  }
  ADD_FAILURE() << "the file list holds no " << displayName.toStdString();
}

std::vector<std::byte> SeaScenarioWithRedUnit() {
  return samples::ScenarioBuilder(32, 0).FillTiles(0x0010).AddUnit(0, 0, 0, 0).Build();
}

BrowserTest::BrowserTest() { files_.SetWorkingDirectory(dir_.Path().string()); }

// Defined here because the header only forward-declares ProgramWindows, and deleting it needs the
// complete type.
BrowserTest::~BrowserTest() = default;

std::string BrowserTest::Write(const std::string& name, const std::vector<std::byte>& bytes) {
  return dir_.Write(name, bytes);
}

void BrowserTest::StartBrowser() {
  windows_ = std::make_unique<ui::ProgramWindows>(files_);
  windows_->ShowMainWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&windows_->Browser()));
}

void BrowserTest::Refresh() { C().Listbox->refresh(); }

void BrowserTest::Click(const std::string& name) {
  ClickFile(*C().Listbox, ui::ShownName(name));
}

void BrowserTest::VisitSecondaryWindow() {
  QWidget& secondary = windows_->SmallWindow();
  Window().setEnabled(false);
  secondary.show();
  secondary.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&secondary));
  // The browser is enabled before the other window hides, so that it can take the activation back.
  Window().setEnabled(true);
  secondary.hide();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
  QTest::qWait(0);  // a return to an already active window is delivered from the event loop
}

ui::TOpenWar& BrowserTest::Window() { return windows_->Browser(); }

const ui::BrowserControls& BrowserTest::C() { return windows_->Browser().controls(); }

}  // namespace tarvik::test
