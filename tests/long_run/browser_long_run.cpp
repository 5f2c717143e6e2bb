// The browser clicked through a folder of thousands of user files, pass after pass, on
// Qt's offscreen platform: real maps, generated ones, damaged copies and random bytes.
// After each pass it writes the memory the process holds; it fails when the heap grows
// from pass to pass once the caches are warm, when a file is not read, or when a message
// box comes up. Run under LeakSanitizer (LD_PRELOAD=liblsan.so.0) it also proves that
// nothing is lost at the end.
//
//   tarvik_browser_long_run [--files N] [--passes N] [--folder DIR] [--max-growth KIB]
//                           [--picture PNG]
//
// Without --folder the files go into a temporary folder that is removed at the end.
// --picture saves the browser window as the last pass left it.
#include <dlfcn.h>
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "long_run_folder.h"
#include "platform/desktop/desktop_file_system.h"
#include "platform/desktop/message_box.h"
#include "support/test_files.h"
#include "ui/Abouttxt/about_form.h"
#include "ui/Openpud/open_war.h"
#include "ui/controls/file_list_box.h"
#include "ui/program_windows.h"
#include "ui/window_style.h"

namespace {

namespace fs = std::filesystem;

struct Options {
  int files = 3000;
  int passes = 10;
  fs::path folder;  ///< empty: a temporary one
  long maxGrowthKibPerPass = 2;  ///< what the heap may gain a pass once warm
  std::string picture;           ///< where to save the window at the end; empty: nowhere
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i], value = argv[i + 1];
    if (name == "--files") options.files = std::atoi(value.c_str());
    else if (name == "--passes") options.passes = std::atoi(value.c_str());
    else if (name == "--folder") options.folder = value;
    else if (name == "--max-growth") options.maxGrowthKibPerPass = std::atol(value.c_str());
    else if (name == "--picture") options.picture = fs::absolute(value).string();
    else return false;
  }
  return argc % 2 == 1 && options.files > 0 && options.passes > 0;
}

/// The process's memory after a pass, in KiB.
struct MemorySample {
  long residentKib = 0;
  long heapKib = -1;  ///< bytes malloc has handed out and not had back; −1 when unknown
};

bool UnderLeakSanitizer() { return dlsym(RTLD_DEFAULT, "__lsan_do_leak_check") != nullptr; }

// glibc's per-thread cache keeps freed blocks, and its figures count them as in use: tens
// of KiB that come and go. Without the cache the heap figure is what the program holds.
constexpr const char* kNoThreadCache = "glibc.malloc.tcache_count=0";

/// Starts the program again with the cache off, unless it is off already; returns only
/// when it is off or the new start failed.
void RestartWithoutThreadCache(char** argv) {
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  if (UnderLeakSanitizer() || (tunables && std::strstr(tunables, kNoThreadCache))) return;
  const std::string value = tunables && *tunables ? std::string(tunables) + ":" + kNoThreadCache : kNoThreadCache;
  setenv("GLIBC_TUNABLES", value.c_str(), 1);
  execv("/proc/self/exe", argv);
  std::perror("restarting without glibc's thread cache");
}

MemorySample SampleMemory() {
  MemorySample sample;
  long pages = 0, resident = 0;
  std::ifstream statm("/proc/self/statm");
  if (statm >> pages >> resident) sample.residentKib = resident * (sysconf(_SC_PAGESIZE) / 1024);
  // LeakSanitizer brings its own allocator, which glibc's figures know nothing of.
  if (!UnderLeakSanitizer()) {
    const struct mallinfo2 info = mallinfo2();
    sample.heapKib = static_cast<long>((info.uordblks + info.hblkhd) / 1024);
  }
  return sample;
}

void PrintSample(int pass, long clicks, const MemorySample& sample) {
  std::printf("%4d  %7ld  %12ld  ", pass, clicks, sample.residentKib);
  if (sample.heapKib >= 0) std::printf("%8ld\n", sample.heapKib);
  else std::printf("%8s\n", "-");
}

/// What the window said of the files it was shown.
struct Tally {
  long clicks = 0, valid = 0, damaged = 0, other = 0, unread = 0;
};

/// The small window's three uses on the map just shown, and both check boxes, now and then.
void UseTheOtherWindows(tarvik::ui::ProgramWindows& windows) {
  tarvik::ui::TOpenWar& browser = windows.Browser();
  tarvik::ui::Taboutform& small = windows.SmallWindow();
  small.fbshowbig();
  for (int x = 0; x < 512; x += 64) small.movm(QPoint(x, x / 2));
  small.ende();
  small.OKend();
  small.ende();
  browser.controls().Dispunit->click();
  browser.controls().Dispterr->click();
  browser.controls().Dispunit->click();
  browser.controls().Dispterr->click();
}

void ClickThroughFolder(tarvik::ui::ProgramWindows& windows, Tally& tally) {
  tarvik::ui::TOpenWar& browser = windows.Browser();
  tarvik::ui::FileListBox& list = *browser.controls().Listbox;
  tarvik::TUserFileInfo& info = browser.userFileInfo();
  for (int row = 0; row < list.count(); ++row) {
    const QModelIndex index = list.model()->index(row, 0);
    list.scrollTo(index);
    info.SelectedPath.clear();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(index).center());
    ++tally.clicks;
    if (info.SelectedPath.empty()) ++tally.unread;
    else if (info.MapValid) ++tally.valid;
    else if (info.Damage != tarvik::DamageReason::None) ++tally.damaged;
    else ++tally.other;
    if (info.MapValid && tally.valid % 50 == 1) UseTheOtherWindows(windows);
    // What the window handed to the event loop (repaints, deleted objects) is done now.
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

int Run(const Options& options, const fs::path& folder) {
  std::fprintf(stderr, "writing %d files into %s\n", options.files, folder.c_str());
  const tarvik::long_run::FolderMakeup makeup =
      tarvik::long_run::WriteLongRunFolder(folder, tarvik::test::RealDataDir().value_or(fs::path()), options.files);
  if (UnderLeakSanitizer()) std::printf("LeakSanitizer looks for lost memory at the end\n");
  std::printf("folder: %d real maps, %d generated maps, %d damaged copies, %d files of random bytes\n",
              makeup.realMaps, makeup.generatedMaps, makeup.changedFiles, makeup.foreignFiles);

  int messageBoxes = 0;
  const tarvik::desktop::ScopedMessageBoxHandler countBoxes([&](const QString& caption, const QString& text) {
    if (++messageBoxes <= 5) std::fprintf(stderr, "message box: %s: %s\n", qPrintable(caption), qPrintable(text));
  });
  fs::current_path(folder);
  std::vector<MemorySample> samples;
  Tally tally;
  int listed = 0;
  {
    tarvik::desktop::DesktopFileSystem fileSystem;
    tarvik::ui::ProgramWindows windows(fileSystem);
    windows.ShowMainWindow();
    if (!QTest::qWaitForWindowActive(&windows.Browser())) {
      std::fprintf(stderr, "the browser window did not become active\n");
      return 1;
    }
    listed = windows.Browser().controls().Listbox->count();
    std::printf("pass   clicks  resident KiB  heap KiB\n");
    samples.push_back(SampleMemory());
    PrintSample(0, tally.clicks, samples.back());
    for (int pass = 1; pass <= options.passes; ++pass) {
      ClickThroughFolder(windows, tally);
      samples.push_back(SampleMemory());
      PrintSample(pass, tally.clicks, samples.back());
      std::fflush(stdout);
    }
    if (!options.picture.empty() && !windows.Browser().grab().save(QString::fromStdString(options.picture)))
      std::fprintf(stderr, "could not save %s\n", options.picture.c_str());
  }
  std::printf("clicks: %ld valid, %ld damaged, %ld no user file, %ld not read; %d message boxes\n", tally.valid,
              tally.damaged, tally.other, tally.unread, messageBoxes);

  bool failed = false;
  auto fail = [&failed](const std::string& why) {
    std::printf("FAILED: %s\n", why.c_str());
    failed = true;
  };
  if (listed != options.files) fail("the file list shows " + std::to_string(listed) + " files");
  if (tally.unread != 0) fail("clicks that read no file");
  if (messageBoxes != 0) fail("message boxes came up");
  // The first pass fills the caches (fonts, pictures); from the second on the heap must
  // hold still. One pass alone says nothing about that.
  constexpr std::size_t warm = 1;
  if (samples.back().heapKib >= 0 && samples.size() - 1 > warm) {
    const long growth = samples.back().heapKib - samples[warm].heapKib;
    const long passes = static_cast<long>(samples.size() - 1 - warm);
    std::printf("heap after pass 1: %ld KiB; growth since: %ld KiB over %ld passes\n", samples[warm].heapKib, growth,
                passes);
    if (growth > options.maxGrowthKibPerPass * passes) fail("the heap grows from pass to pass");
  }
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  RestartWithoutThreadCache(argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  tarvik::ui::ApplyClassicLook(application);
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: %s [--files N] [--passes N] [--folder DIR] [--max-growth KIB] [--picture PNG]\n",
                 argv[0]);
    return 2;
  }
  const bool temporary = options.folder.empty();
  const fs::path folder =
      temporary ? fs::temp_directory_path() / ("tarvik-long-run-" + std::to_string(getpid())) : options.folder;
  int status = 1;
  try {
    status = Run(options, folder);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
  }
  if (temporary) {
    std::error_code ignored;
    fs::current_path(fs::temp_directory_path(), ignored);
    fs::remove_all(folder, ignored);
  }
  return status;
}
