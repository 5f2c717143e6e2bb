#include "ui/Fileman/film_operations.h"

#include <string_view>

#include "platform/native_path.h"
#include "ui/Fileman/film_texts.h"

namespace tarvik::ui {
namespace {

// The last part of `path` can name a new file: not empty, not "." or "..". A target
// without one names a folder, which no operation may take.
bool NamesAFile(std::string_view path) {
  const std::string name = platform::FileNameOf(path);
  return !name.empty() && name != "." && name != "..";
}

// The beep on success, the warning otherwise.
void Report(FilmOutcome& outcome, bool succeeded, std::string warning) {
  outcome.beep = succeeded;
  if (!succeeded) outcome.warning = std::move(warning);
}

// A copy that can only make a new, complete file: the platform never replaces one and
// removes a partial copy.
bool CopyToNewFile(platform::FileSystem& fileSystem, const std::string& from, const std::string& to) {
  return NamesAFile(to) && fileSystem.CopyFile(from, to);
}

void DeleteSource(const FilmRequest& request, platform::FileSystem& fileSystem, FilmOutcome& outcome) {
  Report(outcome, fileSystem.DeleteFile(request.SourcePath), CouldNotDelete(request.SourceName));
}

// Without Special the typed text is a path taken from the source's own directory (a bare
// name puts the copy beside it); an absolute path stands as it is.
void CopySource(const FilmRequest& request, const FilmChoice& choice, platform::FileSystem& fileSystem,
                FilmOutcome& outcome) {
  if (request.ExtendedTarget) {
    const std::string target = ExtendedTargetPath(choice.listDirectory, choice.editText);
    Report(outcome, CopyToNewFile(fileSystem, request.SourcePath, target),
           CouldNotCopyExtended(request.SourcePath, target));
    return;
  }
  const std::string& typed = choice.editText;
  const bool absolute = !typed.empty() && typed.front() == platform::kPathSeparator;
  const std::string target = absolute ? typed : request.SourceDir + typed;
  Report(outcome, CopyToNewFile(fileSystem, request.SourcePath, target), CouldNotCopy(request.SourceName, typed));
}

// The new name stays in the file's own directory: a text with a separator in it (which
// the edit's filter keeps out) or one that names no file is refused before any call.
void RenameSource(const FilmRequest& request, const FilmChoice& choice, platform::FileSystem& fileSystem,
                  FilmOutcome& outcome) {
  const std::string& name = choice.editText;
  const bool bareName = NamesAFile(name) && name.find(platform::kPathSeparator) == std::string::npos;
  const std::string renamed = request.SourceDir + name;
  const bool succeeded = bareName && fileSystem.MoveFile(request.SourcePath, renamed);
  Report(outcome, succeeded, CouldNotRename(request.SourceName, name));
  if (succeeded) outcome.reselectPath = renamed;
}

// A copy, complete and on disk, then the delete of the source: a failure of either step
// leaves the file where it was.
void MoveSource(const FilmRequest& request, const FilmChoice& choice, platform::FileSystem& fileSystem,
                FilmOutcome& outcome) {
  const std::string target = request.ExtendedTarget
                                 ? ExtendedTargetPath(choice.listDirectory, choice.editText)
                                 : ExtendedTargetPath(choice.listDirectory, request.SourceName);
  const auto warning = [&](MoveStep step) {
    return request.ExtendedTarget
               ? CouldNotMoveExtended(step, request.SourcePath, target)
               : CouldNotMove(step, request.SourceName, platform::ParentDirOf(request.SourcePath), choice.listDirectory);
  };
  if (!CopyToNewFile(fileSystem, request.SourcePath, target)) {
    Report(outcome, false, warning(MoveStep::Copy));
    return;
  }
  Report(outcome, fileSystem.DeleteFile(request.SourcePath), warning(MoveStep::Delete));
}

// No beep and no warning either way. A word that could not be read is never written back,
// and a word the user left as it was is not written at all: the write would replace what
// other programs keep beside the bits in the extended attribute.
void ChangeAttributes(FilmRequest& request, const FilmChoice& choice, platform::FileSystem& fileSystem,
                      FilmOutcome& outcome) {
  outcome.reselectPath = choice.browserSelection;
  if (request.FileAttrs == platform::attr::kInvalid) return;
  const std::uint32_t changed =
      (request.FileAttrs & ~kDialogAttributeBits) | (choice.tickedAttributes & kDialogAttributeBits);
  if (changed == request.FileAttrs) return;
  request.FileAttrs = changed;
  fileSystem.SetFileAttributes(request.SourcePath, request.FileAttrs);
}

}  // namespace

// A directory list that never found a directory gives no target, rather than the root.
std::string ExtendedTargetPath(const std::string& listDirectory, const std::string& name) {
  if (listDirectory.empty()) return {};
  return platform::WithTrailingSeparator(listDirectory) + name;
}

// The browser goes back to the file the request was about: the one that stays after a
// copy or a failure, or whose place a deleted or moved file leaves.
FilmOutcome CarryOut(FilmRequest& request, const FilmChoice& choice, platform::FileSystem& fileSystem) {
  FilmOutcome outcome;
  outcome.reselectPath = request.SourcePath;
  if (request.DeleteRequested) DeleteSource(request, fileSystem, outcome);
  if (request.CopyRequested) CopySource(request, choice, fileSystem, outcome);
  if (request.RenameRequested) RenameSource(request, choice, fileSystem, outcome);
  if (request.MoveRequested) MoveSource(request, choice, fileSystem, outcome);
  if (request.AttribRequested) ChangeAttributes(request, choice, fileSystem, outcome);
  return outcome;
}

}  // namespace tarvik::ui
