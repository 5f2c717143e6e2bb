#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace tarvik::platform {

/// Passes every call on to another file system until Stop, which any thread may call: from
/// then on every call fails as on a device gone, and a read of a file opened before throws
/// ReadError, so that a reading going on in another thread ends at its next read instead
/// of reading on to the end of a large archive. Only Stop and Stopped are for two threads
/// at once; the rest is as safe as `base`.
class StoppableFileSystem final : public FileSystem {
 public:
  explicit StoppableFileSystem(FileSystem& base) : base_(base) {}

  void Stop() { stopped_.store(true, std::memory_order_relaxed); }
  bool Stopped() const { return stopped_.load(std::memory_order_relaxed); }

  using FileSystem::OpenForReading;
  std::unique_ptr<ReadableFile> OpenForReading(const std::string& path, std::string& whyNot) override;
  bool FileExists(const std::string& path) override;
  std::uint32_t GetFileAttributes(const std::string& path) override;
  bool SetFileAttributes(const std::string& path, std::uint32_t attributes) override;
  bool DeleteFile(const std::string& path) override;
  bool CopyFile(const std::string& from, const std::string& to) override;
  bool MoveFile(const std::string& from, const std::string& to) override;
  std::vector<DirectoryEntry> ListDirectory(const std::string& directory) override;
  bool IsEnterableDirectory(const std::string& path) override;
  std::optional<std::vector<DirectoryEntry>> ReadDirectory(const std::string& directory,
                                                           std::string& whyNot) override;
  std::optional<FileStatus> StatusOf(const std::string& path) override;
  std::string WorkingDirectory() override { return base_.WorkingDirectory(); }
  std::vector<std::string> VolumeRoots() override { return base_.VolumeRoots(); }

 private:
  /// True, errno set, once stopped.
  bool Refused();

  FileSystem& base_;
  std::atomic<bool> stopped_{false};
};

}  // namespace tarvik::platform
