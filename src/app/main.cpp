// tarvik, the window program: the browser of Warcraft II maps and saved games. It reads
// no command line and starts in its working directory.
#include <QApplication>

#include <cstdio>
#include <string>

#include "platform/desktop/display_check.h"
#include "ui/Openpud/open_war.h"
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

}  // namespace

int main(int argc, char* argv[]) {
  if (ReportMissingDisplay()) return 2;

  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("tarvik"));
  QApplication::setDesktopFileName(QStringLiteral("tarvik"));
  QApplication::setQuitOnLastWindowClosed(false);
  tarvik::ui::ApplyClassicLook(application);

  tarvik::ui::ProgramWindows windows;
  QObject::connect(&windows.OpenWar(), &tarvik::ui::TOpenWar::closed, &application,
                   &QApplication::quit);
  windows.ShowMainWindow();
  return application.exec();
}
