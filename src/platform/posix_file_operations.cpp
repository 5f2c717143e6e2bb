// Delete and move for the file manager. Both refuse rather than guess: a read-only file
// is not deleted, an existing target is never replaced.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_attributes.h"
#include "platform/move_without_replacing.h"
#include "platform/path_limits.h"
#include "platform/posix_file_system.h"

namespace tarvik::platform {

bool PosixFileSystem::DeleteFile(const std::string& path) {
  if (!FileExists(path)) return false;
  // Root may unlink whatever the mode says, so the attribute word itself decides.
  const std::uint32_t attributes = GetFileAttributes(path);
  if (attributes == attr::kInvalid || (attributes & attr::kReadOnly) != 0) return false;
  return ::unlink(path.c_str()) == 0;
}

bool PosixFileSystem::MoveFile(const std::string& from, const std::string& to) {
  if (!IsUsablePath(from) || !IsUsablePath(to)) return false;
  // Files only: the fallback below cannot move a folder, so no file system may.
  struct stat status {};
  if (::lstat(from.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) return false;

  if (RenameWithoutReplacing(from, to)) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  return LinkThenUnlink(from, to);
}

}  // namespace tarvik::platform
