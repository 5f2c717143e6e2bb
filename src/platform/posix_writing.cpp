/*
 * Loops over write(2) until a whole buffer is out, and gives an open nameless file its name by
 * hard-linking the descriptor.
 */
#include "platform/posix_writing.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tarvik::platform {

bool WriteAll(int fd, std::span<const std::byte> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

bool LinkAnonymous(int fd, const std::string& to) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  // ENOENT may also mean that the folder of `to` is missing, so the second way is tried only where
  // /proc/self/fd itself cannot be reached.
  if (errno != ENOENT || ::access("/proc/self/fd", F_OK) == 0) return false;
  return ::linkat(fd, "", AT_FDCWD, to.c_str(), AT_EMPTY_PATH) == 0;
}

}  // namespace tarvik::platform
