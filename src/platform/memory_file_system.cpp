#include "platform/memory_file_system.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <span>
#include <utility>

#include "platform/path_limits.h"
#include "platform/read_error.h"

namespace tarvik::platform {
namespace {

constexpr std::uint32_t kChangeableBits =
    attr::kReadOnly | attr::kHidden | attr::kSystem | attr::kArchive;

/// "/maps/../a.pud" → "/a.pud"; a folder loses its trailing slash.
std::string Normal(const std::string& path) {
  std::string normal = std::filesystem::path(path).lexically_normal().string();
  if (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

std::string FolderOf(const std::string& normalPath) {
  return std::filesystem::path(normalPath).parent_path().string();
}

/// A reader of a file that lives on when the file is deleted or renamed, as an open
/// descriptor does.
class MemoryReadableFile final : public ReadableFile {
 public:
  explicit MemoryReadableFile(std::shared_ptr<MemoryFileSystem::File> file)
      : file_(std::move(file)), size_(static_cast<std::int64_t>(file_->bytes.size())) {
    ++file_->openReaders;
  }
  MemoryReadableFile(const MemoryReadableFile&) = delete;
  MemoryReadableFile& operator=(const MemoryReadableFile&) = delete;
  ~MemoryReadableFile() override { --file_->openReaders; }

  std::int64_t Size() const override { return size_; }
  std::int32_t LastWriteDosDate() const override { return file_->lastWriteDosDate; }

  std::size_t ReadAt(std::int64_t offset, std::span<std::byte> out) override {
    if (offset < 0) throw ReadError::FromErrno(EINVAL);
    const std::int64_t end = offset + static_cast<std::int64_t>(out.size());
    if (file_->readErrorAt && !out.empty() && end > *file_->readErrorAt)
      throw ReadError::FromErrno(file_->readErrorNumber);

    const std::vector<std::byte>& bytes = file_->bytes;
    const std::size_t start = std::min(static_cast<std::size_t>(offset), bytes.size());
    const std::size_t count = std::min(out.size(), bytes.size() - start);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(start), count, out.begin());
    return count;
  }

 private:
  std::shared_ptr<MemoryFileSystem::File> file_;
  std::int64_t size_;
};

}  // namespace

MemoryFileSystem::MemoryFileSystem() { directories_.insert("/"); }

MemoryFileSystem::File& MemoryFileSystem::AddFile(const std::string& path,
                                                  std::vector<std::byte> bytes) {
  const std::string normal = Normal(path);
  AddDirectory(FolderOf(normal));
  auto file = std::make_shared<File>();
  file->bytes = std::move(bytes);
  files_[normal] = file;
  return *file;
}

void MemoryFileSystem::AddDirectory(const std::string& path) {
  for (std::filesystem::path folder = Normal(path); !folder.empty(); folder = folder.parent_path()) {
    if (!directories_.insert(folder.string()).second) break;  // the rest is there already
  }
}

MemoryFileSystem::File* MemoryFileSystem::Find(const std::string& path) {
  return FindNormal(Normal(path)).get();
}

std::vector<std::string> MemoryFileSystem::FilePaths() const {
  std::vector<std::string> paths;
  for (const auto& entry : files_) paths.push_back(entry.first);
  return paths;
}

void MemoryFileSystem::FillDiskAfter(std::size_t totalBytes) { diskSize_ = totalBytes; }

std::unique_ptr<ReadableFile> MemoryFileSystem::OpenForReading(const std::string& path,
                                                              std::string& whyNot) {
  const std::shared_ptr<File> file = Open(path);
  if (!file) {
    whyNot = ErrorText(!IsUsablePath(path) ? UnusablePathError(path)
                       : directories_.contains(Normal(path)) ? EISDIR : ENOENT);
    return nullptr;
  }
  // The exclusive open test: another reader, ours or not, holds it too.
  if (file->lockedByAnotherProgram || file->openReaders > 0) {
    whyNot = kLockedByAnotherProgram;
    return nullptr;
  }
  auto reader = std::make_unique<MemoryReadableFile>(file);
  if (file->sizeAfterOpen) file->bytes.resize(*std::exchange(file->sizeAfterOpen, std::nullopt));
  return reader;
}

bool MemoryFileSystem::FileExists(const std::string& path) {
  return IsUsablePath(path) && FindNormal(Normal(path)) != nullptr;
}

std::uint32_t MemoryFileSystem::GetFileAttributes(const std::string& path) {
  if (!IsUsablePath(path)) return attr::kInvalid;
  const std::string normal = Normal(path);
  if (directories_.contains(normal)) return attr::kDirectory;
  const std::shared_ptr<File> file = FindNormal(normal);
  return file ? file->attributes & kChangeableBits : attr::kInvalid;
}

bool MemoryFileSystem::SetFileAttributes(const std::string& path, std::uint32_t attributes) {
  if (!IsUsablePath(path)) return false;
  const std::shared_ptr<File> file = FindNormal(Normal(path));
  if (!file || file->attributeChangeFails) return false;
  file->attributes = attributes & kChangeableBits;
  return true;
}

bool MemoryFileSystem::DeleteFile(const std::string& path) {
  if (!IsUsablePath(path)) return false;
  const std::string normal = Normal(path);
  const std::shared_ptr<File> file = FindNormal(normal);
  if (!file || (file->attributes & attr::kReadOnly) != 0) return false;
  files_.erase(normal);
  return true;
}

bool MemoryFileSystem::CopyFile(const std::string& from, const std::string& to) {
  if (!IsUsablePath(from) || !IsUsablePath(to)) return false;
  const std::shared_ptr<File> source = Open(from);
  const std::string target = Normal(to);
  if (!source || source->lockedByAnotherProgram || !CanCreate(target)) return false;

  // The device failing or the disk filling up on the way: the partial copy is removed,
  // so nothing is left.
  const auto size = static_cast<std::int64_t>(source->bytes.size());
  if (source->readErrorAt && *source->readErrorAt < size) return false;
  if (diskSize_ && UsedBytes() + source->bytes.size() > *diskSize_) return false;

  auto copy = std::make_shared<File>();
  copy->bytes = source->bytes;
  copy->attributes = source->attributes;
  copy->lastWriteDosDate = source->lastWriteDosDate;
  files_[target] = copy;
  return true;
}

bool MemoryFileSystem::MoveFile(const std::string& from, const std::string& to) {
  if (!IsUsablePath(from) || !IsUsablePath(to)) return false;
  const std::string source = Normal(from);
  const std::string target = Normal(to);
  const auto found = files_.find(source);
  if (found == files_.end() || !CanCreate(target)) return false;
  files_[target] = found->second;
  files_.erase(found);
  return true;
}

std::shared_ptr<MemoryFileSystem::File> MemoryFileSystem::FindNormal(const std::string& path) const {
  const auto found = files_.find(path);
  return found == files_.end() ? nullptr : found->second;
}

std::shared_ptr<MemoryFileSystem::File> MemoryFileSystem::Open(const std::string& path) {
  if (!IsUsablePath(path)) return nullptr;
  const std::string normal = Normal(path);
  std::shared_ptr<File> file = FindNormal(normal);
  if (file && file->vanishesOnOpen) {
    files_.erase(normal);
    return nullptr;
  }
  return file;
}

bool MemoryFileSystem::CanCreate(const std::string& path) const {
  if (files_.contains(path) || directories_.contains(path)) return false;
  const std::string folder = FolderOf(path);
  return folder.empty() || directories_.contains(folder);
}

std::size_t MemoryFileSystem::UsedBytes() const {
  std::size_t used = 0;
  for (const auto& entry : files_) used += entry.second->bytes.size();
  return used;
}

}  // namespace tarvik::platform
