/*
 * Keeps a short queue of open archives, looked up by path, and hands each caller its own wrapper
 * around the one shared file. Paths that are not archive names bypass both the queue and its
 * mutex.
 */
#include "platform/shared_archive_opens.h"

#include <algorithm>

#include "platform/archive_reading.h"

namespace tarvik::platform {
namespace {

/// One open of a file shared by all who hold it.
class SharedFile final : public ReadableFile {
 public:
  explicit SharedFile(std::shared_ptr<ReadableFile> file) : file_(std::move(file)) {}
  std::int64_t Size() const override { return file_->Size(); }
  std::int32_t LastWriteDosDate() const override { return file_->LastWriteDosDate(); }
  std::size_t ReadAt(std::int64_t offset, std::span<std::byte> out) override { return file_->ReadAt(offset, out); }

 private:
  std::shared_ptr<ReadableFile> file_;
};

}  // namespace

std::unique_ptr<ReadableFile> SharedArchiveOpens::OpenForReading(const std::string& path, std::string& whyNot) {
  if (!IsArchiveName(path)) return inner_.OpenForReading(path, whyNot);
  // Held through the inner open as well, so that two threads asking for the same new path cannot
  // both open it.
  const std::lock_guard lock(mutex_);
  auto found = std::find_if(open_.begin(), open_.end(), [&](const auto& open) { return open.first == path; });
  if (found == open_.end()) {
    std::shared_ptr<ReadableFile> file = inner_.OpenForReading(path, whyNot);
    if (!file) return nullptr;
    // The archive opened first goes, even if it was just used, since a hit does not move its
    // entry. Wrappers already handed out keep the dropped file open.
    if (open_.size() == kKeptOpen) open_.pop_front();
    found = open_.emplace(open_.end(), path, std::move(file));
  }
  return std::make_unique<SharedFile>(found->second);
}

}  // namespace tarvik::platform
