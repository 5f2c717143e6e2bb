/*
 * Turns a mode and a path into the file manager's request, overwriting the last one; `CarryOut`
 * later picks its operation by the flags set here.
 */
#include "ui/Fileman/film_request.h"

#include "platform/native_path.h"

namespace tarvik::ui {

// The delete mode leaves `SourceDir` as the last request had it.
void RecordRequest(FilmRequest& request, FilmMode mode, const std::string& path) {
  request.SourcePath = path;
  request.SourceName = platform::FileNameOf(path);
  if (mode == FilmMode::Move)
    request.SourceDir = platform::ParentDirOf(path);
  else if (mode != FilmMode::Delete)
    request.SourceDir = platform::DirectoryOf(path);
  // All five flags are assigned, the false ones too, so none stays set from the request before.
  request.DeleteRequested = mode == FilmMode::Delete;
  request.CopyRequested = mode == FilmMode::Copy;
  request.MoveRequested = mode == FilmMode::Move;
  request.RenameRequested = mode == FilmMode::Rename;
  request.AttribRequested = mode == FilmMode::Attributes;
  request.ExtendedTarget = false;
}

}  // namespace tarvik::ui
