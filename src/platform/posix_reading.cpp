// Opening and reading files for the reader: one descriptor serves as the exclusive open
// test and then as the reading open.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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
  // share mode: others may read, not write.
  if (shareModes_ == ShareModes::kTaken) {
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0 || ::flock(fd.Get(), LOCK_SH | LOCK_NB) != 0)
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
