// Speed of the browser window where the user feels it, on Qt's offscreen platform:
//
//   ReadFileList             a folder of 10,000 .pud files (and 500 other files) read,
//                            matched against the mask and sorted: the file list's work
//   FileListShowsFolder      the file list control filled with that folder and painted
//   BrowserEntersFolder      the browser's directory list entering that folder: the file
//                            list, the reset of the display, the window painted; and the
//                            program's resident memory with that folder open
//   ClickToPicture           a click on a typical map in the file list until its minimap
//                            is painted: reading, drawing, panels, repaint
//
// The 10,500 names are hard links to one generated map, so the folder costs no disk room.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QApplication>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench_maps.h"
#include "platform/desktop/message_box.h"
#include "platform/file_attributes.h"
#include "ui/Openpud/open_war.h"
#include "ui/controls/directory_list_box.h"
#include "ui/controls/file_list_box.h"
#include "ui/controls/file_mask.h"
#include "ui/controls/image_box.h"
#include "ui/program_windows.h"
#include "ui/window_style.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMapFiles = 10000;
constexpr int kOtherFiles = 500;
constexpr std::uint32_t kAllAttributes = tarvik::platform::attr::kReadOnly | tarvik::platform::attr::kHidden |
                                         tarvik::platform::attr::kSystem | tarvik::platform::attr::kArchive;

void WriteFile(const fs::path& path, const std::vector<std::byte>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

/// A scratch folder with the big folder and the typical map in it, removed at the end.
class BenchFolders {
 public:
  BenchFolders() : root_(fs::temp_directory_path() / ("tarvik-browser-bench-" + std::to_string(::getpid()))) {
    const std::vector<tarvik::bench::GeneratedMap> generated = tarvik::bench::GeneratedMaps();
    fs::create_directories(big());
    const fs::path original = root_ / "original.pud";
    WriteFile(original, generated.front().bytes);
    char name[32];
    for (int i = 0; i < kMapFiles + kOtherFiles; ++i) {
      // Mixed capitals, so that the sort without regard to case has work to do.
      if (i >= kMapFiles) std::snprintf(name, sizeof name, "notes-%05d.txt", i);
      else if (i % 3 == 0) std::snprintf(name, sizeof name, "Map %05d.PUD", (i * 7919) % kMapFiles);
      else std::snprintf(name, sizeof name, "map-%05d.pud", (i * 7919) % kMapFiles);
      fs::create_hard_link(original, big() / name);
    }

    // The typical map: a real 128 x 128 one when the real maps are there.
    fs::create_directories(typical().parent_path());
    const fs::path real = tarvik::bench::RealDataFolder() / "wargus" / "(4)holy-forest.pud";
    if (!tarvik::bench::RealDataFolder().empty() && fs::exists(real)) {
      fs::copy_file(real, typical());
      std::fprintf(stderr, "click: %s\n", real.c_str());
    } else {
      WriteFile(typical(), generated.at(3).bytes);
      std::fprintf(stderr, "click: %s\n", generated.at(3).name.c_str());
    }
  }
  ~BenchFolders() { fs::remove_all(root_); }

  fs::path big() const { return root_ / "big"; }
  fs::path typical() const { return root_ / "typical" / "typical.pud"; }

 private:
  fs::path root_;
};

BenchFolders& Folders() {
  static BenchFolders folders;
  return folders;
}

void ReadFileList(benchmark::State& state) {
  const std::string folder = Folders().big().string();
  const tarvik::ui::FileMask mask("*.pud;*.sav");
  std::size_t listed = 0;
  tarvik::platform::FileSystem& fileSystem = tarvik::platform::RealFileSystem();
  for (auto _ : state) listed = tarvik::ui::ReadFileList(fileSystem, folder, mask, kAllAttributes).size();
  if (listed != kMapFiles) state.SkipWithError("the folder did not list 10,000 maps");
  state.SetItemsProcessed(state.iterations() * (kMapFiles + kOtherFiles));
}
BENCHMARK(ReadFileList)->Unit(benchmark::kMillisecond);

void FileListShowsFolder(benchmark::State& state) {
  tarvik::ui::FileListBox list(tarvik::platform::RealFileSystem());
  list.setFont(tarvik::ui::ListFont());
  list.setAttributeFilter(kAllAttributes);
  list.setMask("*.pud;*.sav");
  list.resize(137, 197);
  list.show();
  QApplication::processEvents();
  const std::string folder = Folders().big().string();
  for (auto _ : state) {
    list.setDirectory(folder);
    list.repaint();
    state.PauseTiming();
    list.setDirectory(std::string());
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kMapFiles);
}
BENCHMARK(FileListShowsFolder)->Unit(benchmark::kMillisecond);

/// The program's windows, started in the typical map's folder, for the two runs below.
tarvik::ui::ProgramWindows& Windows() {
  static tarvik::ui::ProgramWindows* windows = [] {
    fs::current_path(Folders().typical().parent_path());
    auto* created = new tarvik::ui::ProgramWindows(tarvik::platform::RealFileSystem());  // never deleted: must not outlive the application
    created->ShowMainWindow();
    if (!QTest::qWaitForWindowActive(&created->Browser())) throw std::runtime_error("the browser did not open");
    return created;
  }();
  return *windows;
}

/// This process's resident memory (VmRSS), in MiB.
double ResidentMebibytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;  // given in kB
  return 0;
}

void BrowserEntersFolder(benchmark::State& state) {
  tarvik::ui::TOpenWar& browser = Windows().Browser();
  const std::string big = Folders().big().string();
  const std::string home = Folders().typical().parent_path().string();
  for (auto _ : state) {
    browser.controls().Dirbox->setDirectory(big);
    browser.repaint();
    state.PauseTiming();
    browser.controls().Dirbox->setDirectory(home);
    QApplication::processEvents();
    state.ResumeTiming();
  }
  if (browser.controls().Listbox->count() != 1) state.SkipWithError("the browser is not back in its folder");

  // The memory the whole program holds with the big folder open.
  browser.controls().Dirbox->setDirectory(big);
  QApplication::processEvents();
  state.counters["resident_MiB"] = ResidentMebibytes();
  browser.controls().Dirbox->setDirectory(home);
  QApplication::processEvents();
}
BENCHMARK(BrowserEntersFolder)->Unit(benchmark::kMillisecond);

void ClickToPicture(benchmark::State& state) {
  tarvik::ui::TOpenWar& browser = Windows().Browser();
  tarvik::ui::FileListBox& list = *browser.controls().Listbox;
  list.refresh();
  const QPoint row = list.visualRect(list.model()->index(0, 0)).center();
  int warnings = 0;
  const tarvik::desktop::ScopedMessageBoxHandler noBoxes([&](const QString&, const QString&) { ++warnings; });
  int unread = 0;
  for (auto _ : state) {
    browser.userFileInfo().SelectedPath.clear();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row);
    browser.repaint();
    unread += browser.userFileInfo().SelectedPath.empty();
  }
  if (unread != 0 || warnings != 0 || !browser.userFileInfo().MapValid || !browser.controls().Allmap->isVisible())
    state.SkipWithError("the click did not show a valid map");
}
BENCHMARK(ClickToPicture)->Unit(benchmark::kMillisecond);

}  // namespace
