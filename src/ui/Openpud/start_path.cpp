/*
 * Brings the browser to a given path: a folder is opened, a file is also selected and read as if
 * clicked. The directory moves first, so a reset by TOpenWar::newdir, which listens to the
 * directory list, comes before otevreni fills the panels.
 */
#include "ui/Openpud/start_path.h"

#include <QLineEdit>

#include <filesystem>

#include "platform/file_system.h"
#include "platform/native_path.h"
#include "ui/Openpud/open_war.h"
#include "ui/Openpud/selection_flow.h"
#include "ui/controls/directory_list_box.h"
#include "ui/controls/file_list_box.h"
#include "ui/controls/filter_combo_box.h"

namespace tarvik::ui {
namespace {

// The directory list shows a folder by its absolute path, without "." or "..".
std::string AbsolutePath(platform::FileSystem& fileSystem, const std::string& path) {
  const std::string joined =
      path.starts_with(platform::kPathSeparator) ? path : platform::JoinPath(fileSystem.WorkingDirectory(), path);
  // Works on the text alone and does not resolve symbolic links. In /games, "maps/../saves/"
  // becomes "/games/saves/" and then "/games/saves".
  return platform::WithoutTrailingSeparator(std::filesystem::path(joined).lexically_normal().string());
}

// Chooses the last filter, "All Files (*.*)", as the user would.
void ShowAllFiles(const BrowserControls& c) {
  const int allFiles = c.Filterbox->count() - 1;
  c.Filterbox->setCurrentIndex(allFiles);
  // setCurrentIndex does not emit activated, which Qt keeps for the user's own choice, so it is
  // emitted by hand.
  emit c.Filterbox->activated(allFiles);
}

}  // namespace

StartPathKind StartAtPath(TOpenWar& openWar, const std::string& path) {
  if (path.empty()) return StartPathKind::Missing;
  const BrowserControls& c = openWar.controls();
  platform::FileSystem& fileSystem = openWar.fileSystem();
  const std::string absolute = AbsolutePath(fileSystem, path);
  if (fileSystem.IsEnterableDirectory(absolute))
    return c.Dirbox->setDirectory(absolute) ? StartPathKind::Folder : StartPathKind::Missing;
  if (!fileSystem.FileExists(absolute)) return StartPathKind::Missing;

  if (!c.Dirbox->setDirectory(platform::ParentDirOf(absolute))) return StartPathKind::Missing;
  const std::string name = platform::FileNameOf(absolute);
  // The current filter may hide the file, so a failed selection is tried once more with all files
  // listed. If that fails too, the folder stays open and nothing is read.
  if (!c.Listbox->setCurrentFileName(name)) {
    ShowAllFiles(c);
    if (!c.Listbox->setCurrentFileName(name)) return StartPathKind::Folder;
  }
  openWar.selectionFlow().otevreni();
  return StartPathKind::File;
}

}  // namespace tarvik::ui
