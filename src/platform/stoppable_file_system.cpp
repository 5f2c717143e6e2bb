/*
 * Looks at the stop flag before passing work on to the base file system. Refused does this for the
 * file system's own calls and sets errno, after which each method returns its own failure value:
 * false, attr::kInvalid, an empty list, nullopt or a null pointer. Opened files come back inside a
 * StoppableFile, which asks the same flag before a read and throws instead.
 */
#include "platform/stoppable_file_system.h"

#include <cerrno>

#include "platform/file_attributes.h"
#include "platform/read_error.h"

namespace tarvik::platform {
namespace {

// A stopped call fails as an interrupted one: errno and the text say so.
constexpr int kStoppedError = EINTR;

// Size and LastWriteDosDate still pass through after a stop; only ReadAt looks at the flag.
class StoppableFile final : public ReadableFile {
 public:
  StoppableFile(std::unique_ptr<ReadableFile> inner, const StoppableFileSystem& owner)
      : inner_(std::move(inner)), owner_(owner) {}
  std::int64_t Size() const override { return inner_->Size(); }
  std::int32_t LastWriteDosDate() const override { return inner_->LastWriteDosDate(); }
  std::size_t ReadAt(std::int64_t offset, std::span<std::byte> out) override {
    // Checked once per call, so a read already under way in the base runs to its end and the next
    // one throws.
    if (owner_.Stopped()) throw ReadError::FromErrno(kStoppedError);
    return inner_->ReadAt(offset, out);
  }

 private:
  std::unique_ptr<ReadableFile> inner_;
  // Not owned: the StoppableFileSystem that opened this file must outlive it.
  const StoppableFileSystem& owner_;
};

}  // namespace

bool StoppableFileSystem::Refused() {
  // errno stays untouched on this path, so it is changed only by a refusal or by the base call
  // that follows.
  if (!Stopped()) return false;
  errno = kStoppedError;
  return true;
}

std::unique_ptr<ReadableFile> StoppableFileSystem::OpenForReading(const std::string& path,
                                                                  std::string& whyNot) {
  if (Refused()) {
    whyNot = ErrorText(kStoppedError);
    return nullptr;
  }
  auto file = base_.OpenForReading(path, whyNot);
  if (!file) return nullptr;
  return std::make_unique<StoppableFile>(std::move(file), *this);
}

// Once stopped, the && keeps the base from being asked at all. False can then mean a stop as well
// as a missing file; Stopped() tells whether a stop has come.
bool StoppableFileSystem::FileExists(const std::string& path) { return !Refused() && base_.FileExists(path); }

std::uint32_t StoppableFileSystem::GetFileAttributes(const std::string& path) {
  return Refused() ? attr::kInvalid : base_.GetFileAttributes(path);
}

bool StoppableFileSystem::SetFileAttributes(const std::string& path, std::uint32_t attributes) {
  return !Refused() && base_.SetFileAttributes(path, attributes);
}

bool StoppableFileSystem::DeleteFile(const std::string& path) { return !Refused() && base_.DeleteFile(path); }

bool StoppableFileSystem::CopyFile(const std::string& from, const std::string& to) {
  return !Refused() && base_.CopyFile(from, to);
}

bool StoppableFileSystem::MoveFile(const std::string& from, const std::string& to) {
  return !Refused() && base_.MoveFile(from, to);
}

std::vector<DirectoryEntry> StoppableFileSystem::ListDirectory(const std::string& directory) {
  // A stopped listing looks like that of an empty folder, apart from errno; ReadDirectory keeps
  // the two apart by giving nullopt and a reason.
  if (Refused()) return {};
  return base_.ListDirectory(directory);
}

bool StoppableFileSystem::IsEnterableDirectory(const std::string& path) {
  return !Refused() && base_.IsEnterableDirectory(path);
}

std::optional<std::vector<DirectoryEntry>> StoppableFileSystem::ReadDirectory(const std::string& directory,
                                                                              std::string& whyNot) {
  if (Refused()) {
    whyNot = ErrorText(kStoppedError);
    return std::nullopt;
  }
  return base_.ReadDirectory(directory, whyNot);
}

std::optional<FileStatus> StoppableFileSystem::StatusOf(const std::string& path) {
  if (Refused()) return std::nullopt;
  return base_.StatusOf(path);
}

}  // namespace tarvik::platform
