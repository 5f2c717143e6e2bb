/*
 * Passes file system calls on to an inner one while holding a mutex, so that threads sharing it
 * take turns. Every method of SerializedFileSystem here locks for the whole inner call, and a file
 * it opens is wrapped in a SerializedReadableFile that locks the same mutex for its reads and its
 * closing. The mutex is recursive, so a thread that holds it already may call in again.
 */
#include "collection/serialized_file_system.h"

namespace tarvik::collection {
namespace {

class SerializedReadableFile final : public platform::ReadableFile {
 public:
  // Takes over the inner file but only refers to the mutex, which therefore must outlive every
  // file opened through it.
  SerializedReadableFile(std::unique_ptr<platform::ReadableFile> inner, std::recursive_mutex& mutex)
      : inner_(std::move(inner)), mutex_(mutex) {}
  ~SerializedReadableFile() override {
    const std::lock_guard lock(mutex_);
    // Closes the inner file here, under the lock: left to the member's own destruction, it would
    // be closed after the lock was released.
    inner_.reset();
  }
  std::int64_t Size() const override { return inner_->Size(); }
  std::int32_t LastWriteDosDate() const override { return inner_->LastWriteDosDate(); }
  std::size_t ReadAt(std::int64_t offset, std::span<std::byte> out) override {
    const std::lock_guard lock(mutex_);
    return inner_->ReadAt(offset, out);
  }

 private:
  std::unique_ptr<platform::ReadableFile> inner_;
  std::recursive_mutex& mutex_;
};

}  // namespace

std::unique_ptr<platform::ReadableFile> SerializedFileSystem::OpenForReading(const std::string& path,
                                                                             std::string& whyNot) {
  const std::lock_guard lock(mutex_);
  auto file = inner_.OpenForReading(path, whyNot);
  if (!file) return nullptr;
  return std::make_unique<SerializedReadableFile>(std::move(file), mutex_);
}

// Expands to two statements, so it has to be the whole body of a method. The lock is released
// after the return value is built.
#define TARVIK_SERIALIZED(call)        \
  const std::lock_guard lock(mutex_); \
  return inner_.call

bool SerializedFileSystem::FileExists(const std::string& path) { TARVIK_SERIALIZED(FileExists(path)); }
std::uint32_t SerializedFileSystem::GetFileAttributes(const std::string& path) {
  TARVIK_SERIALIZED(GetFileAttributes(path));
}
bool SerializedFileSystem::SetFileAttributes(const std::string& path, std::uint32_t attributes) {
  TARVIK_SERIALIZED(SetFileAttributes(path, attributes));
}
bool SerializedFileSystem::DeleteFile(const std::string& path) { TARVIK_SERIALIZED(DeleteFile(path)); }
bool SerializedFileSystem::CopyFile(const std::string& from, const std::string& to) {
  TARVIK_SERIALIZED(CopyFile(from, to));
}
bool SerializedFileSystem::MoveFile(const std::string& from, const std::string& to) {
  TARVIK_SERIALIZED(MoveFile(from, to));
}
std::vector<platform::DirectoryEntry> SerializedFileSystem::ListDirectory(const std::string& directory) {
  TARVIK_SERIALIZED(ListDirectory(directory));
}
bool SerializedFileSystem::IsEnterableDirectory(const std::string& path) {
  TARVIK_SERIALIZED(IsEnterableDirectory(path));
}
std::optional<std::vector<platform::DirectoryEntry>> SerializedFileSystem::ReadDirectory(
    const std::string& directory, std::string& whyNot) {
  TARVIK_SERIALIZED(ReadDirectory(directory, whyNot));
}
std::optional<platform::FileStatus> SerializedFileSystem::StatusOf(const std::string& path) {
  TARVIK_SERIALIZED(StatusOf(path));
}
std::optional<std::vector<platform::StatusedEntry>> SerializedFileSystem::ReadDirectoryWithStatus(
    const std::string& directory, std::string& whyNot, const std::function<bool(std::string_view name)>& wantsStatus) {
  // Calls to wantsStatus made during the listing run with the lock held, so a slow filter holds up
  // the other threads.
  TARVIK_SERIALIZED(ReadDirectoryWithStatus(directory, whyNot, wantsStatus));
}

std::string SerializedFileSystem::WorkingDirectory() { TARVIK_SERIALIZED(WorkingDirectory()); }

std::vector<std::string> SerializedFileSystem::VolumeRoots() { TARVIK_SERIALIZED(VolumeRoots()); }

#undef TARVIK_SERIALIZED

}  // namespace tarvik::collection
