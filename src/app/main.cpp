// tarvik, the window program: the browser of Warcraft II maps and saved games.
//   tarvik [PATH]
// With a folder it starts there; with a file, in the file's folder with the file selected
// and read; without PATH, or with one that names nothing it can show, in its working
// directory.
#include <QApplication>

#include <cstdio>
#include <string>

#include "platform/desktop/display_check.h"
#include "ui/Openpud/open_war.h"
#include "ui/Openpud/start_path.h"
#include "ui/program_windows.h"
#include "ui/window_style.h"

namespace {

// Qt aborts without a word of advice when it finds no display, so ask first.
bool ReportMissingDisplay() {
  const std::string missing = tarvik::desktop::MissingDisplay(tarvik::desktop::DisplaySettingsFromEnvironment());
  if (missing.empty()) return false;
  std::fprintf(stderr,
               "tarvik: cannot open its window: %s.\n"
               "Start it on a desktop, or give it a virtual X display:\n"
               "    xvfb-run -a tarvik\n",
               missing.c_str());
  return true;
}

// Qt has taken its own options out of argv by now; what remains is the program's.
bool ReportUsageError(int argc) {
  if (argc <= 2) return false;
  std::fprintf(stderr, "usage: tarvik [PATH]\n");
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
  if (ReportMissingDisplay()) return 2;

  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("tarvik"));
  QApplication::setDesktopFileName(QStringLiteral("tarvik"));
  QApplication::setQuitOnLastWindowClosed(false);
  if (ReportUsageError(argc)) return 2;
  tarvik::ui::ApplyClassicLook(application);

  tarvik::ui::ProgramWindows windows;
  StartAtArgument(windows.OpenWar(), argc, argv);
  QObject::connect(&windows.OpenWar(), &tarvik::ui::TOpenWar::closed, &application,
                   &QApplication::quit);
  windows.ShowMainWindow();
  return application.exec();
}
