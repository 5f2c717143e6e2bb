#pragma once

#include <fcntl.h>

#include <cerrno>
#include <string>

namespace tarvik::platform {

/// Opens `path` read-only for a file operation or a reading. O_NONBLOCK keeps a FIFO from
/// stalling the open; O_NOCTTY keeps a terminal from becoming ours. Neither matters for the
/// regular files that the callers go on with. Gives −1 (errno set) on failure.
inline int OpenForReadingWithoutBlocking(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace tarvik::platform
