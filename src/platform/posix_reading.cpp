// Opening and reading files for the reader: one descriptor serves as the exclusive open
// test and then as the reading open.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/dos_date.h"
#include "platform/path_limits.h"
#include "platform/posix_file_system.h"
#include "platform/posix_open.h"
#include "platform/read_error.h"
#include "platform/unique_fd.h"

namespace tarvik::platform {
namespace {

class PosixReadableFile final : public ReadableFile {
 public:
  PosixReadableFile(UniqueFd fd, std::int64_t size, std::int32_t dosDate)
      : fd_(std::move(fd)), size_(size), dosDate_(dosDate) {}

  std::int64_t Size() const override { return size_; }
  std::int32_t LastWriteDosDate() const override { return dosDate_; }

  std::size_t ReadAt(std::int64_t offset, std::span<std::byte> out) override {
    std::size_t done = 0;
    while (done < out.size()) {
      const ssize_t got = ::pread(fd_.Get(), out.data() + done, out.size() - done,
                                  static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
      if (got < 0) {
        if (errno == EINTR) continue;
        throw ReadError::FromErrno(errno);
      }
      if (got == 0) break;  // the end of the file
      done += static_cast<std::size_t>(got);
    }
    return done;
  }

 private:
  UniqueFd fd_;
  std::int64_t size_;
  std::int32_t dosDate_;
};

/// How long a refused lock is tried again: a reading holds its lock only for the instant
/// of its read, a program that keeps the file locked far longer.
constexpr std::chrono::milliseconds kLockPatience{100};
constexpr std::chrono::microseconds kFirstPause{50};
constexpr std::chrono::microseconds kLongestPause{1'000};

/// flock(2) without blocking, tried again while another holder refuses it and the time
/// allows. Each pause doubles, from 50 µs up to a millisecond: readers that come and go
/// leave short gaps, which a long pause would miss again and again.
bool LockPatiently(int fd, int operation, std::chrono::steady_clock::time_point deadline) {
  std::chrono::microseconds pause = kFirstPause;
  for (;;) {
    if (::flock(fd, operation | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, kLongestPause);
  }
}

}  // namespace

std::unique_ptr<ReadableFile> PosixFileSystem::OpenForReading(const std::string& path,
                                                             std::string& whyNot) {
  const auto refuse = [&](const std::string& reason) {
    whyNot = reason;
    return nullptr;
  };
  if (!IsUsablePath(path)) return refuse(ErrorText(UnusablePathError(path)));
  UniqueFd fd(OpenForReadingWithoutBlocking(path));
  if (!fd.Valid()) return refuse(ErrorText(errno));

  struct stat status {};
  if (::fstat(fd.Get(), &status) != 0) return refuse(ErrorText(errno));
  if (S_ISDIR(status.st_mode)) return refuse(ErrorText(EISDIR));
  if (!S_ISREG(status.st_mode)) return refuse(kNotRegularFile);

  // The exclusive open test: nobody else may hold the file. Then the reading open's
  // share mode: others may read, not write. Another reading that holds the file at this
  // instant lets go within moments; the conversion to the shared lock is not atomic, so
  // it waits for the same.
  if (shareModes_ == ShareModes::kTaken) {
    const auto deadline = std::chrono::steady_clock::now() + kLockPatience;
    if (!LockPatiently(fd.Get(), LOCK_EX, deadline) || !LockPatiently(fd.Get(), LOCK_SH, deadline))
      return refuse(errno == EWOULDBLOCK ? kLockedByAnotherProgram : ErrorText(errno));
  }

  return std::make_unique<PosixReadableFile>(std::move(fd), status.st_size,
                                             PackDosDateTime(status.st_mtime));
}

bool PosixFileSystem::FileExists(const std::string& path) {
  struct stat status {};
  return IsUsablePath(path) && ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

FileSystem& RealFileSystem() {
  static PosixFileSystem fileSystem;
  return fileSystem;
}

FileSystem& RealFileSystemWithoutShareModes() {
  static PosixFileSystem fileSystem(ShareModes::kIgnored);
  return fileSystem;
}

}  // namespace tarvik::platform
