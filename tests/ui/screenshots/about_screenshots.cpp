// Pictures of the small reusable window in its three purposes, for the documentation:
//     about_screenshots <folder> <real maps folder>
// writes about.png, zoom.png and info.png into the folder. The zoom view and the
// information window show war2tools/cibola.pud of the real maps, read and drawn as the
// browser does; the information window shows a copy of it, dated 5 November 1999, in
// /tmp/tarvik-screenshots, in the formats of the United States. Runs on Qt's offscreen
// platform unless another is asked for.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "about_test_support.h"
#include "support/reading.h"
#include "ui/controls/accessible_roles.h"
#include "ui/controls/image_box.h"
#include "ui/controls/qt_conversions.h"
#include "ui/window_style.h"

namespace {

namespace fs = std::filesystem;
using tarvik::test::StandInBrowser;
using tarvik::ui::Taboutform;

bool Save(Taboutform& form, const fs::path& folder, const char* name) {
  QTest::qWait(20);
  const fs::path file = folder / name;
  const bool saved = form.grab().save(QString::fromStdString(file.string()));
  std::printf("%s %s\n", saved ? "wrote" : "could not write", file.c_str());
  form.close();
  return saved;
}

// A browser holding the reading and drawing of `path`, with `path` selected.
std::unique_ptr<StandInBrowser> BrowserShowing(const fs::path& path) {
  tarvik::test::Reading reading;
  if (reading.ReadPath(path.string()) != tarvik::TReadResult::ValidScenario) return nullptr;
  auto browser = std::make_unique<StandInBrowser>();
  browser->info = reading.info;
  browser->info.MapValid = true;
  browser->path = path.string();
  const tarvik::MinimapPictures& pictures = reading.listener.pictures;
  browser->pictures = {tarvik::ui::ToQImage(pictures.Combined), tarvik::ui::ToQImage(pictures.Terrain),
                       tarvik::ui::ToQImage(pictures.Units)};
  return browser;
}

bool SetLastWrite(const fs::path& path, int year, int month, int day, int hour, int minute, int second) {
  std::tm local{};
  local.tm_year = year - 1900, local.tm_mon = month - 1, local.tm_mday = day;
  local.tm_hour = hour, local.tm_min = minute, local.tm_sec = second, local.tm_isdst = -1;
  const std::time_t moment = std::mktime(&local);
  const timespec times[2] = {{moment, 0}, {moment, 0}};
  return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: about_screenshots <folder> <real maps folder>\n");
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const fs::path out = fs::absolute(argv[1]);
  const fs::path map = fs::path(argv[2]) / "war2tools" / "cibola.pud";
  fs::create_directories(out);
  QApplication application(argc, argv);
  tarvik::ui::ApplyClassicLook(application);
  tarvik::ui::InstallAccessibleRoles();

  Taboutform form;
  form.aboutb();
  bool saved = Save(form, out, "about.png");

  std::unique_ptr<StandInBrowser> browser = BrowserShowing(map);
  if (!browser) {
    std::fprintf(stderr, "cannot read %s\n", map.c_str());
    return 1;
  }
  form.setBrowser(std::move(browser));
  form.fbshowbig();
  // A gold mine near the top edge.
  QTest::mouseMove(form.img1(), QPoint(4 * 97 + 2, 4 * 1 + 2));
  saved = Save(form, out, "zoom.png") && saved;

  // A folder of a fixed name, so that the picture comes out the same on every run.
  const fs::path scratch = fs::temp_directory_path() / "tarvik-screenshots";
  if (!fs::create_directory(scratch)) {
    std::fprintf(stderr, "%s is in the way\n", scratch.c_str());
    return 1;
  }
  const fs::path copy = scratch / "Warcraft II" / "Maps" / "cibola.pud";
  fs::create_directories(copy.parent_path());
  fs::copy_file(map, copy);
  if (SetLastWrite(copy, 1999, 11, 5, 14, 32, 10)) {
    form.setBrowser(BrowserShowing(copy));
    form.setDateLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    form.OKend();
    saved = Save(form, out, "info.png") && saved;
  } else {
    saved = false;
  }
  fs::remove_all(scratch);
  return saved ? 0 : 1;
}
