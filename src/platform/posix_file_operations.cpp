// Delete and move for the file manager. Both refuse rather than guess: a read-only file
// is not deleted, an existing target is never replaced.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_attributes.h"
#include "platform/folder_sync.h"
#include "platform/move_without_replacing.h"
#include "platform/native_path.h"
#include "platform/path_limits.h"
#include "platform/posix_file_system.h"

namespace tarvik::platform {

bool PosixFileSystem::DeleteFile(const std::string& path) {
  if (!FileExists(path)) return false;
  // Root may unlink whatever the mode says, so the attribute word itself decides.
  const std::uint32_t attributes = GetFileAttributes(path);
  if (attributes == attr::kInvalid || (attributes & attr::kReadOnly) != 0) return false;
  if (::unlink(path.c_str()) != 0) return false;
  // Done is done after a power cut too: a move deletes its source only once the copy's
  // name is on the device, and so the source's absence follows it there.
  SyncFolderHolding(path);
  return true;
}

bool PosixFileSystem::MoveFile(const std::string& from, const std::string& to) {
  if (!IsUsablePath(from) || !IsUsablePath(to)) return false;
  // Files only: the fallback below cannot move a folder, so no file system may.
  struct stat status {};
  if (::lstat(from.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) return false;

  const bool moved =
      RenameWithoutReplacing(from, to) || ((errno == EINVAL || errno == ENOSYS) && LinkThenUnlink(from, to));
  if (!moved) return false;
  // A name changed in each folder; the new one first.
  SyncFolderHolding(to);
  if (ParentDirOf(to) != ParentDirOf(from)) SyncFolderHolding(from);
  return true;
}

}  // namespace tarvik::platform
