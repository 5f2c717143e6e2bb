// Pictures of the browser window for the documentation:
//     browser_screenshots <folder> [<real maps folder>]
// writes browser_start.png (as the program starts), browser_map.png (a valid map; a real
// one when the real maps are given), browser_savegame.png, browser_damaged.png,
// browser_foreign.png and browser_long_name.png (a long name's tooltip) into the folder. The files lie in /tmp/tarvik-browser, so that the
// pictures come out the same on every run. Runs on Qt's offscreen platform unless another
// is asked for.
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/desktop/desktop_file_system.h"
#include "samples/sample_folder.h"
#include "ui/Openpud/open_war.h"
#include "ui/controls/accessible_roles.h"
#include "ui/controls/file_list_box.h"
#include "ui/program_windows.h"
#include "ui/window_style.h"

namespace {

namespace fs = std::filesystem;

bool Save(QWidget& window, const fs::path& folder, const char* name) {
  QTest::qWait(20);
  const fs::path file = folder / name;
  const bool saved = window.grab().save(QString::fromStdString(file.string()));
  std::printf("%s %s\n", saved ? "wrote" : "could not write", file.c_str());
  return saved;
}

// Chooses a file as the user does, with a click on its row.
void Choose(tarvik::ui::FileListBox& list, const std::string& name) {
  for (int row = 0; row < list.count(); ++row) {
    if (list.fileNameAt(row) != name) continue;
    list.scrollTo(list.model()->index(row, 0));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.model()->index(row, 0)).center());
    return;
  }
  std::fprintf(stderr, "the list holds no %s\n", name.c_str());
}

// The window with the tooltip of `name`'s row painted where it shows: a tooltip is a
// window of its own, which a grab of the browser leaves out.
bool SaveWithTooltip(QWidget& window, tarvik::ui::FileListBox& list, const std::string& name,
                     const fs::path& folder, const char* picture) {
  Choose(list, name);
  const QPoint at = list.visualRect(list.currentIndex()).center();
  QHelpEvent request(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
  QApplication::sendEvent(list.viewport(), &request);
  QTest::qWait(20);
  QWidget* tip = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible() && top->inherits("QTipLabel")) tip = top;
  // The picture grows where the tooltip reaches beyond the window.
  QRect area = window.frameGeometry();
  if (tip != nullptr) area = area.united(tip->geometry());
  QPixmap shot(area.size());
  shot.fill(Qt::white);
  QPainter painter(&shot);
  painter.drawPixmap(window.pos() - area.topLeft(), window.grab());
  if (tip != nullptr) painter.drawPixmap(tip->pos() - area.topLeft(), tip->grab());
  painter.end();
  const fs::path file = folder / picture;
  const bool saved = shot.save(QString::fromStdString(file.string()));
  std::printf("%s %s\n", saved ? "wrote" : "could not write", file.c_str());
  return saved;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: browser_screenshots <folder> [<real maps folder>]\n");
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const fs::path out = fs::absolute(argv[1]);
  fs::create_directories(out);

  const fs::path scratch = fs::temp_directory_path() / "tarvik-browser";
  if (!fs::create_directory(scratch)) {
    std::fprintf(stderr, "%s is in the way\n", scratch.c_str());
    return 1;
  }
  tarvik::samples::WriteSampleFolder(scratch.string());
  std::string map = "Mire of Eight.pud";
  if (argc == 3) {
    const fs::path real = fs::path(argv[2]) / "wargus" / "(4)criss_cross.pud";
    if (fs::exists(real)) {
      fs::copy_file(real, scratch / real.filename());
      map = real.filename().string();
    }
  }
  fs::current_path(scratch);

  QApplication application(argc, argv);
  tarvik::ui::ApplyClassicLook(application);
  tarvik::ui::InstallAccessibleRoles();
  bool saved = true;
  {
    tarvik::desktop::DesktopFileSystem fileSystem;
    tarvik::ui::ProgramWindows windows(fileSystem);
    tarvik::ui::TOpenWar& browser = windows.Browser();
    windows.ShowMainWindow();
    // Offscreen windows are active at once; a window manager's may take a moment, or not
    // come: the pictures are taken either way.
    (void)QTest::qWaitForWindowActive(&browser);
    tarvik::ui::FileListBox& list = *browser.controls().Listbox;
    saved = Save(browser, out, "browser_start.png") && saved;
    const std::pair<std::string, const char*> shots[] = {
        {map, "browser_map.png"},
        {"Green Valley day 3.sav", "browser_savegame.png"},
        {"Broken Bridge.pud", "browser_damaged.png"},
        {"Map notes.pud", "browser_foreign.png"}};
    for (const auto& [name, picture] : shots) {
      Choose(list, name);
      saved = Save(browser, out, picture) && saved;
    }
    // Added last, so that the other pictures keep their list.
    const std::string longName = "Mire of Eight - the tournament edition of the collectors' club.pud";
    fs::copy_file(scratch / "Mire of Eight.pud", scratch / longName);
    list.refresh();
    saved = SaveWithTooltip(browser, list, longName, out, "browser_long_name.png") && saved;
  }
  fs::current_path(out);
  fs::remove_all(scratch);
  return saved ? 0 : 1;
}
