/*
 * Checks a path's text against the kernel's limits without touching the disk, and names the error
 * for a refused one.
 */
#include "platform/path_limits.h"

#include <cerrno>
#include <climits>

#include "platform/native_path.h"

namespace tarvik::platform {

bool IsUsablePath(std::string_view path) {
  // PATH_MAX counts the terminating NUL.
  if (path.empty() || path.size() >= PATH_MAX) return false;
  if (path.find('\0') != std::string_view::npos) return false;
  std::size_t nameStart = 0;
  // With "a/b" the names start at 0 and 2, then 4 exceeds the size 3 and ends the loop.
  while (nameStart <= path.size()) {
    std::size_t nameEnd = path.find(kPathSeparator, nameStart);
    if (nameEnd == std::string_view::npos) nameEnd = path.size();
    if (nameEnd - nameStart > NAME_MAX) return false;
    nameStart = nameEnd + 1;
  }
  return true;
}

int UnusablePathError(std::string_view path) {
  if (path.empty()) return ENOENT;
  if (path.find('\0') != std::string_view::npos) return EINVAL;
  return ENAMETOOLONG;
}

}  // namespace tarvik::platform
