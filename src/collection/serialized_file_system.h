#pragma once

#include <mutex>

#include "platform/file_system.h"

namespace tarvik::collection {

/// Lets the threads of the index share a file system that is not made for threads (the
/// in-memory one of the tests): one call at a time, reads of open files included.
class SerializedFileSystem final : public platform::FileSystem {
 public:
  explicit SerializedFileSystem(platform::FileSystem& inner) : inner_(inner) {}

  using FileSystem::OpenForReading;
  std::unique_ptr<platform::ReadableFile> OpenForReading(const std::string& path, std::string& whyNot) override;
  bool FileExists(const std::string& path) override;
  std::uint32_t GetFileAttributes(const std::string& path) override;
  bool SetFileAttributes(const std::string& path, std::uint32_t attributes) override;
  bool DeleteFile(const std::string& path) override;
  bool CopyFile(const std::string& from, const std::string& to) override;
  bool MoveFile(const std::string& from, const std::string& to) override;
  std::vector<platform::DirectoryEntry> ListDirectory(const std::string& directory) override;
  bool IsEnterableDirectory(const std::string& path) override;
  std::optional<std::vector<platform::DirectoryEntry>> ReadDirectory(const std::string& directory,
                                                                     std::string& whyNot) override;
  std::optional<platform::FileStatus> StatusOf(const std::string& path) override;
  std::optional<std::vector<platform::StatusedEntry>> ReadDirectoryWithStatus(
      const std::string& directory, std::string& whyNot,
      const std::function<bool(std::string_view name)>& wantsStatus) override;
  std::string WorkingDirectory() override;
  std::vector<std::string> VolumeRoots() override;

 private:
  platform::FileSystem& inner_;
  std::recursive_mutex mutex_;
};

}  // namespace tarvik::collection
