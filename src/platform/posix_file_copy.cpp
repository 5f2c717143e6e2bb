// The copy of the file manager: a new file, never a replaced one, and either complete and
// on disk or gone.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <vector>

#include "platform/dos_attrib.h"
#include "platform/native_path.h"
#include "platform/path_limits.h"
#include "platform/posix_file_system.h"
#include "platform/posix_open.h"
#include "platform/unique_fd.h"

namespace tarvik::platform {
namespace {

/// The new file of a copy until it is complete; removed when the copy fails on the way.
class NewCopy {
 public:
  NewCopy(std::string path, UniqueFd fd) : path_(std::move(path)), fd_(std::move(fd)) {}
  NewCopy(const NewCopy&) = delete;
  NewCopy& operator=(const NewCopy&) = delete;
  ~NewCopy() {
    if (!complete_) RemoveIfStillOurs();
  }

  int Fd() const { return fd_.Get(); }
  void MarkComplete() { complete_ = true; }

 private:
  // Only the file this copy made goes: should its name meanwhile lead elsewhere, that stays.
  void RemoveIfStillOurs() const {
    struct stat ours {}, named {};
    if (::fstat(fd_.Get(), &ours) == 0 && ::lstat(path_.c_str(), &named) == 0 &&
        ours.st_dev == named.st_dev && ours.st_ino == named.st_ino)
      ::unlink(path_.c_str());
  }

  std::string path_;
  UniqueFd fd_;
  bool complete_ = false;
};

int CreateNewFile(const std::string& path) {
  int fd;
  do {
    // O_EXCL: an existing name fails, also a symbolic link, which is never followed.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool WriteAll(int fd, const std::byte* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool CopyBytes(int from, int to) {
  std::vector<std::byte> buffer(64 * 1024);
  for (;;) {
    const ssize_t got = ::read(from, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (!WriteAll(to, buffer.data(), static_cast<std::size_t>(got))) return false;
  }
}

/// Copies `user.DOSATTRIB` byte for byte, Samba's details included. Where the new file's
/// file system has no extended attributes, only a word that reads the same without one
/// may stay behind.
bool CopyDosAttrib(int from, int to) {
  const std::optional<std::string> value = ReadDosAttrib(from);
  if (!value || WriteDosAttrib(to, *value)) return true;
  if (errno != ENOTSUP) return false;
  const std::optional<std::uint32_t> word = ParseDosAttrib(*value);
  return !word || ReadsTheSameWithoutDosAttrib(*word);
}

bool CopyLastWriteTime(const struct stat& source, int to) {
  const struct timespec times[2] = {{0, UTIME_OMIT}, source.st_mtim};
  return ::futimens(to, times) == 0;
}

/// Makes the new name itself durable; a folder that cannot be synced is no failure.
void SyncFolderOf(const std::string& path) {
  std::string folder = ParentDirOf(path);
  if (folder.empty()) folder = ".";
  UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Valid()) ::fsync(fd.Get());
}

}  // namespace

bool PosixFileSystem::CopyFile(const std::string& from, const std::string& to) {
  if (!IsUsablePath(from) || !IsUsablePath(to)) return false;
  UniqueFd source(OpenForReadingWithoutBlocking(from));
  struct stat status {};
  if (!source.Valid() || ::fstat(source.Get(), &status) != 0 || !S_ISREG(status.st_mode))
    return false;
  // Others may read the file meanwhile, but a program that holds it locked to write it
  // would leave a torn copy.
  if (::flock(source.Get(), LOCK_SH | LOCK_NB) != 0) return false;

  UniqueFd target(CreateNewFile(to));
  if (!target.Valid()) return false;
  NewCopy copy(to, std::move(target));

  // The attribute goes before the mode: a read-only copy no longer takes one.
  if (!CopyBytes(source.Get(), copy.Fd()) || !CopyDosAttrib(source.Get(), copy.Fd()) ||
      !CopyLastWriteTime(status, copy.Fd()) || ::fchmod(copy.Fd(), status.st_mode & 0777) != 0 ||
      ::fsync(copy.Fd()) != 0)
    return false;
  copy.MarkComplete();
  SyncFolderOf(to);
  return true;
}

}  // namespace tarvik::platform
