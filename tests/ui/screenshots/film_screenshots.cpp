// Pictures of the file-manager dialog in each of its modes, for the documentation:
//     film_screenshots <folder>
// writes film_delete.png, film_copy.png, ... into the folder. Runs on Qt's offscreen
// platform unless another is asked for; the files it shows live in a temporary folder.
#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/file_attributes.h"
#include "platform/posix_file_system.h"
#include "ui/Fileman/film_form.h"
#include "ui/controls/accessible_roles.h"
#include "ui/controls/directory_list_box.h"
#include "ui/window_style.h"

namespace {

namespace fs = std::filesystem;
using tarvik::ui::TFilmForm;

void WriteFile(const fs::path& path, std::size_t size) {
  std::ofstream out(path, std::ios::binary);
  out << std::string(size, '\0');
}

bool Save(TFilmForm& form, const fs::path& folder, const char* name) {
  // Keeps the event loop running for 20 ms, so that pending layout and paint events are handled
  // before the picture is taken.
  QTest::qWait(20);
  const fs::path file = folder / name;
  // grab() renders the widget itself, so nothing needs to be on a real screen; save() takes the
  // image format from the suffix of `name`.
  const bool saved = form.grab().save(QString::fromStdString(file.string()));
  std::printf("%s %s\n", saved ? "wrote" : "could not write", file.c_str());
  form.close();
  return saved;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: film_screenshots <folder>\n");
    return 2;
  }
  // The 0 leaves a value already in the environment alone. This has to come before QApplication,
  // which picks its platform while it is constructed.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Made absolute before the working directory changes below; a relative folder would afterwards
  // be looked for inside the temporary one.
  const fs::path out = fs::absolute(argv[1]);
  fs::create_directories(out);

  std::string pattern = "/tmp/war2-XXXXXX";
  // mkdtemp() overwrites the six X in place, so `pattern` must be writable and holds the real
  // folder name from here on.
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path root = pattern;
  fs::create_directories(root / "Maps");
  fs::create_directories(root / "Backup");
  fs::create_directories(root / "Saves");
  const fs::path castle = root / "Maps" / "CASTLE.PUD";
  WriteFile(castle, 7000);
  WriteFile(root / "Maps" / "ISLANDS.PUD", 7000);
  fs::current_path(root);

  QApplication application(argc, argv);
  tarvik::ui::ApplyClassicLook(application);
  tarvik::ui::InstallAccessibleRoles();
  tarvik::platform::PosixFileSystem fileSystem;
  fileSystem.SetFileAttributes(castle.string(), tarvik::platform::attr::kHidden | tarvik::platform::attr::kArchive);

  tarvik::ui::ReselectRequest reselect;
  TFilmForm form(reselect, fileSystem);
  const std::string path = castle.string();
  bool saved = true;

  form.Delete(path);
  // `&=` does not short-circuit: after one failure the remaining pictures are still taken, and the
  // program ends with 1.
  saved &= Save(form, out, "film_delete.png");
  form.CopyF(path);
  saved &= Save(form, out, "film_copy.png");
  form.Rename(path);
  // Typed as key events, so the text meets whatever contents and selection Rename() left in the
  // field; setText() further down replaces the field outright.
  QTest::keyClicks(form.controls().namedit, QStringLiteral("FORTRESS.PUD"));
  saved &= Save(form, out, "film_rename.png");
  form.MoveF(path);
  form.controls().dirbox->setDirectory((root / "Backup").string());
  saved &= Save(form, out, "film_move.png");
  form.Atrib(path);
  saved &= Save(form, out, "film_attributes.png");
  form.CopyF(path);
  form.specf();
  form.controls().dirbox->setDirectory((root / "Backup").string());
  saved &= Save(form, out, "film_copy_into_folder.png");
  form.MoveF(path);
  form.specf();
  form.controls().dirbox->setDirectory((root / "Backup").string());
  form.controls().namedit->setText(QStringLiteral("OLD_CASTLE.PUD"));
  saved &= Save(form, out, "film_move_new_name.png");

  // Steps out of the temporary folder first, so that the process does not sit in a directory that
  // is being deleted.
  fs::current_path("/");
  fs::remove_all(root);
  return saved ? 0 : 1;
}
