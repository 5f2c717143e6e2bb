#pragma once

#include "platform/file_system.h"

namespace tarvik::platform {

/// Passes every call on to another file system: the base of a file system that changes
/// only some calls (keeps what is read, holds reads in a test), so that the calls it does
/// not change, new ones included, reach the file system underneath as they are.
class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& inner) : inner_(inner) {}

  using FileSystem::OpenForReading;
  std::unique_ptr<ReadableFile> OpenForReading(const std::string& path, std::string& whyNot) override {
    return inner_.OpenForReading(path, whyNot);
  }
  bool FileExists(const std::string& path) override { return inner_.FileExists(path); }
  std::uint32_t GetFileAttributes(const std::string& path) override { return inner_.GetFileAttributes(path); }
  bool SetFileAttributes(const std::string& path, std::uint32_t attributes) override {
    return inner_.SetFileAttributes(path, attributes);
  }
  bool DeleteFile(const std::string& path) override { return inner_.DeleteFile(path); }
  bool CopyFile(const std::string& from, const std::string& to) override { return inner_.CopyFile(from, to); }
  bool MoveFile(const std::string& from, const std::string& to) override { return inner_.MoveFile(from, to); }
  std::vector<DirectoryEntry> ListDirectory(const std::string& directory) override {
    return inner_.ListDirectory(directory);
  }
  bool IsEnterableDirectory(const std::string& path) override { return inner_.IsEnterableDirectory(path); }
  std::string WorkingDirectory() override { return inner_.WorkingDirectory(); }
  std::vector<std::string> VolumeRoots() override { return inner_.VolumeRoots(); }
  std::optional<std::vector<DirectoryEntry>> ReadDirectory(const std::string& directory,
                                                           std::string& whyNot) override {
    return inner_.ReadDirectory(directory, whyNot);
  }
  std::optional<FileStatus> StatusOf(const std::string& path) override { return inner_.StatusOf(path); }
  std::optional<std::vector<StatusedEntry>> ReadDirectoryWithStatus(
      const std::string& directory, std::string& whyNot,
      const std::function<bool(std::string_view name)>& wantsStatus) override {
    return inner_.ReadDirectoryWithStatus(directory, whyNot, wantsStatus);
  }

 protected:
  FileSystem& inner_;
};

}  // namespace tarvik::platform
