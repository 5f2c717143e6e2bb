// The copy of the file manager on this machine: the calls of the shared copy sequence as
// POSIX system calls.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/copy_steps.h"
#include "platform/dos_attrib.h"
#include "platform/folder_sync.h"
#include "platform/move_without_replacing.h"
#include "platform/posix_file_system.h"
#include "platform/posix_open.h"
#include "platform/posix_writing.h"
#include "platform/unique_fd.h"

namespace tarvik::platform {
namespace {

constexpr std::size_t kPieceBytes = 64 * 1024;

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

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

/// True when `path` names the very file open as `fd`.
bool NamesFile(const std::string& path, int fd) {
  struct stat open {}, named {};
  return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && SameFile(open, named);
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

  bool CreateAnonymous(const std::string& folder) override {
    int fd;
    do {
      fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    target_ = UniqueFd(fd);
    return target_.Valid();
  }

  bool CreateNew(const std::string& path) override {
    int fd;
    do {
      // O_EXCL: an existing name fails, also a symbolic link, which is never followed.
      fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
    } while (fd < 0 && errno == EINTR);
    target_ = UniqueFd(fd);
    if (!target_.Valid()) return false;
    // The lock tells other copies "being written"; the kernel lets it go when this process
    // ends, killed or not. Another copy may have cleared the file away in the instant
    // before the lock: then a fresh name. Where the file system has no locks, no copy can
    // take the file for abandoned either.
    const bool locked = ::flock(target_.Get(), LOCK_EX | LOCK_NB) == 0;
    if ((!locked && errno == EWOULDBLOCK) || (locked && !NamesFile(path, target_.Get()))) {
      target_.Reset();
      errno = EEXIST;
      return false;
    }
    return true;
  }

  Piece CopyPiece() override {
    buffer_.resize(kPieceBytes);
    ssize_t got;
    do {
      got = ::read(source_.Get(), buffer_.data(), buffer_.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) return Piece::kFailed;
    if (got == 0) return Piece::kEnd;
    return WriteAll(target_.Get(), std::span(buffer_.data(), static_cast<std::size_t>(got))) ? Piece::kCopied
                                                                                           : Piece::kFailed;
  }

  bool CopyMetadata() override {
    const struct timespec times[2] = {{0, UTIME_OMIT}, status_.st_mtim};
    return CopyDosAttrib(source_.Get(), target_.Get()) && ::futimens(target_.Get(), times) == 0 &&
           ::fchmod(target_.Get(), status_.st_mode & 0777) == 0;
  }

  bool SyncNew() override { return ::fsync(target_.Get()) == 0; }

  bool NameAnonymous(const std::string& to) override { return LinkAnonymous(target_.Get(), to); }

  bool NameNew(const std::string& temporary, const std::string& to) override {
    if (RenameWithoutReplacing(temporary, to)) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    return LinkThenUnlink(temporary, to);
  }

  // Only the file this copy made goes: should its name meanwhile lead elsewhere, that stays.
  void RemoveNew(const std::string& temporary) override {
    if (target_.Valid() && NamesFile(temporary, target_.Get())) ::unlink(temporary.c_str());
  }

  void SyncFolder(const std::string& folder) override { SyncFolderNames(folder); }

  std::vector<std::string> PartialCopiesIn(const std::string& folder) override {
    std::vector<std::string> names;
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), &::closedir);
    if (!listing) return names;
    while (const dirent* entry = ::readdir(listing.get()))
      if (IsPartialCopyName(entry->d_name)) names.emplace_back(entry->d_name);
    return names;
  }

  // The lock held while it goes: a copy that starts on the name meanwhile sees it gone
  // and takes another.
  void RemoveIfAbandoned(const std::string& path) override {
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (fd.Valid() && ::fstat(fd.Get(), &status) == 0 && S_ISREG(status.st_mode) &&
        ::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0 && NamesFile(path, fd.Get()))
      ::unlink(path.c_str());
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
