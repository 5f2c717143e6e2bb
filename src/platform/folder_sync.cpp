/*
 * Opens a folder read-only just long enough to fsync it, ignoring failures.
 */
#include "platform/folder_sync.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/native_path.h"
#include "platform/unique_fd.h"

namespace tarvik::platform {

void SyncFolderNames(const std::string& folder) {
  const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Valid()) ::fsync(fd.Get());
}

void SyncFolderHolding(const std::string& path) {
  const std::string folder = ParentDirOf(path);
  // A bare name has no parent part, and open(2) fails on an empty path.
  SyncFolderNames(folder.empty() ? "." : folder);
}

}  // namespace tarvik::platform
