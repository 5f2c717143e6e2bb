// The copy of the file manager on this machine: the calls of the shared copy sequence as
// POSIX system calls.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <vector>

#include "platform/copy_steps.h"
#include "platform/dos_attrib.h"
#include "platform/move_without_replacing.h"
#include "platform/posix_file_system.h"
#include "platform/posix_open.h"
#include "platform/unique_fd.h"

namespace tarvik::platform {
namespace {

constexpr std::size_t kPieceBytes = 64 * 1024;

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

class PosixCopySteps final : public CopySteps {
 public:
  bool OpenSource(const std::string& from) override {
    source_ = UniqueFd(OpenForReadingWithoutBlocking(from));
    // Others may read the file meanwhile, but a program that holds it locked to write it
    // would leave a torn copy.
    return source_.Valid() && ::fstat(source_.Get(), &status_) == 0 && S_ISREG(status_.st_mode) &&
           ::flock(source_.Get(), LOCK_SH | LOCK_NB) == 0;
  }

  bool NameIsFree(const std::string& to) override {
    struct stat status {};
    return ::lstat(to.c_str(), &status) != 0 && errno == ENOENT;
  }

  bool CreateNew(const std::string& path) override {
    int fd;
    do {
      // O_EXCL: an existing name fails, also a symbolic link, which is never followed.
      fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
    } while (fd < 0 && errno == EINTR);
    target_ = UniqueFd(fd);
    return target_.Valid();
  }

  Piece CopyPiece() override {
    buffer_.resize(kPieceBytes);
    ssize_t got;
    do {
      got = ::read(source_.Get(), buffer_.data(), buffer_.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) return Piece::kFailed;
    if (got == 0) return Piece::kEnd;
    return WriteAll(target_.Get(), buffer_.data(), static_cast<std::size_t>(got)) ? Piece::kCopied
                                                                                 : Piece::kFailed;
  }

  bool CopyMetadata() override {
    const struct timespec times[2] = {{0, UTIME_OMIT}, status_.st_mtim};
    return CopyDosAttrib(source_.Get(), target_.Get()) && ::futimens(target_.Get(), times) == 0 &&
           ::fchmod(target_.Get(), status_.st_mode & 0777) == 0;
  }

  bool SyncNew() override { return ::fsync(target_.Get()) == 0; }

  bool NameNew(const std::string& temporary, const std::string& to) override {
    if (RenameWithoutReplacing(temporary, to)) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    return LinkThenUnlink(temporary, to);
  }

  // Only the file this copy made goes: should its name meanwhile lead elsewhere, that stays.
  void RemoveNew(const std::string& temporary) override {
    struct stat ours {}, named {};
    if (target_.Valid() && ::fstat(target_.Get(), &ours) == 0 && ::lstat(temporary.c_str(), &named) == 0 &&
        ours.st_dev == named.st_dev && ours.st_ino == named.st_ino)
      ::unlink(temporary.c_str());
  }

  // A folder that cannot be synced is no failure: some file systems refuse it.
  void SyncFolder(const std::string& folder) override {
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Valid()) ::fsync(fd.Get());
  }

 private:
  UniqueFd source_;
  struct stat status_ {};
  UniqueFd target_;
  std::vector<std::byte> buffer_;
};

}  // namespace

bool PosixFileSystem::CopyFile(const std::string& from, const std::string& to) {
  PosixCopySteps steps;
  return CopyWithoutReplacing(steps, from, to);
}

}  // namespace tarvik::platform
