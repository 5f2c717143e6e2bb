// tarvik, the window program: the browser of Warcraft II maps and saved games.
//   tarvik [PATH]    tarvik --collection [FOLDER]    tarvik --help | --version
// With a folder it starts there; with a file, in the file's folder with the file selected
// and read; without PATH, or with one that names nothing it can show, in its working
// directory. With --collection it opens the collection window on FOLDER (default: the
// working directory) instead of the browser.
#include <QApplication>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/information_options.h"
#include "platform/desktop/desktop_file_system.h"
#include "platform/desktop/display_check.h"
#include "ui/Openpud/open_war.h"
#include "ui/Openpud/start_path.h"
#include "ui/program_windows.h"
#include "ui/window_style.h"

namespace {

constexpr const char* kUsage =
    "Usage: tarvik [PATH]\n"
    "       tarvik --collection [FOLDER]\n"
    "       tarvik --help | --version\n"
    "Browses Warcraft II scenario maps (*.pud) and saved games (*.sav). With PATH a folder,\n"
    "it starts there; with a file, in the file's folder with the file selected.\n"
    "--collection shows every map below FOLDER (default: the working directory) at once.\n";

// The environment names the displays; Qt's own -platform option, where given, chooses.
tarvik::desktop::DisplaySettings DisplaySettingsOf(int argc, char* argv[]) {
  tarvik::desktop::DisplaySettings settings = tarvik::desktop::DisplaySettingsFromEnvironment();
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
      settings.QtPlatform = argv[i + 1];
  return settings;
}

// Qt aborts without a word of advice when it finds no display, so ask first.
void ReportMissingDisplay(const std::string& missing) {
  std::fprintf(stderr,
               "tarvik: cannot open its window: %s.\n"
               "Start it on a Wayland or X11 desktop, or give it a virtual display, X11:\n"
               "    xvfb-run -a tarvik\n"
               "or Wayland:\n"
               "    weston --backend=headless-backend.so --socket=tarvik-0 &\n"
               "    WAYLAND_DISPLAY=tarvik-0 tarvik\n",
               missing.c_str());
}

// The arguments for Qt, with the platform chosen put first: a -platform of the user's
// comes later and wins. Null-terminated, as argv is.
std::vector<char*> ArgumentsWithPlatform(int argc, char* argv[], std::string& platform) {
  static char platformOption[] = "-platform";
  std::vector<char*> arguments(argv, argv + argc);
  if (!platform.empty()) arguments.insert(arguments.begin() + 1, {platformOption, platform.data()});
  arguments.push_back(nullptr);
  return arguments;
}

// Qt has taken its own options out of argv by now; what remains is the program's.
bool ReportUsageError(int argc, bool collection) {
  if (argc <= (collection ? 3 : 2)) return false;
  std::fputs(kUsage, stderr);
  return true;
}

// A path that names nothing is no reason to keep the user from the browser.
void StartAtArgument(tarvik::ui::TOpenWar& openWar, int argc, char* argv[]) {
  if (argc < 2) return;
  if (tarvik::ui::StartAtPath(openWar, argv[1]) != tarvik::ui::StartPathKind::Missing) return;
  std::fprintf(stderr, "tarvik: %s: no such file or folder; starting in the working directory\n", argv[1]);
}

}  // namespace

int main(int argc, char* argv[]) {
  // --help and --version need no display, so they are answered before Qt starts.
  if (tarvik::AnswerInformationRequest(argc, argv, "tarvik", kUsage)) return 0;
  tarvik::desktop::DisplayChoice display = tarvik::desktop::ChooseDisplay(DisplaySettingsOf(argc, argv));
  if (!display.Missing.empty()) {
    ReportMissingDisplay(display.Missing);
    return 2;
  }

  std::vector<char*> arguments = ArgumentsWithPlatform(argc, argv, display.QtPlatform);
  argc = static_cast<int>(arguments.size()) - 1;
  argv = arguments.data();
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("tarvik"));
  QApplication::setDesktopFileName(QStringLiteral("tarvik"));
  QApplication::setQuitOnLastWindowClosed(false);
  const bool collection = argc >= 2 && std::strcmp(argv[1], "--collection") == 0;
  if (ReportUsageError(argc, collection)) return 2;
  tarvik::ui::ApplyClassicLook(application);

  tarvik::desktop::DesktopFileSystem fileSystem;
  tarvik::ui::ProgramWindows windows(fileSystem);
  windows.EndWithLastWindow([&application] { QApplication::quit(); });
  if (collection) {
    windows.OpenCollection(argc == 3 ? argv[2] : ".");
    return application.exec();
  }
  StartAtArgument(windows.Browser(), argc, argv);
  windows.ShowMainWindow();
  return application.exec();
}
