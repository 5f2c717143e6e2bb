#include "platform/whole_file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/native_path.h"
#include "platform/posix_writing.h"

namespace tarvik::platform {
namespace {

/// Closes `fd` keeping the errno of what failed before.
bool CloseKeepingErrno(int fd, bool fine) {
  const int saved = errno;
  const bool closed = ::close(fd) == 0;
  if (!fine) errno = saved;
  return fine && closed;
}

/// The file without a name, written whole, then linked (which never replaces a name). False,
/// nothing left behind, where the name is taken (EEXIST) or the file system makes no such
/// files.
bool WriteAnonymouslyThenLink(const std::string& folder, const std::string& path, std::span<const std::byte> bytes,
                              mode_t mode) {
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (fd < 0) return false;
  return CloseKeepingErrno(fd, WriteAll(fd, bytes) && LinkAnonymous(fd, path));
}

/// A name beside `path` that no other writer of this process or another uses at once.
std::string TemporaryNameFor(const std::string& path) {
  static std::atomic<unsigned> next{0};
  return path + ".tarvik-" + std::to_string(::getpid()) + "-" + std::to_string(next++);
}

bool WriteUnderTemporaryNameThenRename(const std::string& path, std::span<const std::byte> bytes, mode_t mode) {
  std::string temporary;
  int fd;
  do {
    temporary = TemporaryNameFor(path);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
  } while (fd < 0 && errno == EEXIST);
  if (fd < 0) return false;
  const bool written = CloseKeepingErrno(fd, WriteAll(fd, bytes));
  if (written && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
  const int saved = errno;
  ::unlink(temporary.c_str());
  errno = saved;
  return false;
}

}  // namespace

bool WriteWholeFile(const std::string& path, std::span<const std::byte> bytes, mode_t mode) {
  const std::string parent = ParentDirOf(path);
  const std::string folder = parent.empty() ? "." : parent;
  if (WriteAnonymouslyThenLink(folder, path, bytes, mode)) return true;
  if (errno == ENOENT) {
    // A missing folder, or a missing /proc with no right to do without: only the folder
    // is worth saying.
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) return false;
  }
  return WriteUnderTemporaryNameThenRename(path, bytes, mode);
}

bool MakeFolders(const std::string& folder, mode_t mode) {
  for (std::size_t at = 1; at <= folder.size(); ++at)
    if (at == folder.size() || folder[at] == '/') ::mkdir(folder.substr(0, at).c_str(), mode);
  struct stat status {};
  return ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace tarvik::platform
