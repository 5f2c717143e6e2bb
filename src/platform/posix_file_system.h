#pragma once

#include "platform/file_system.h"

namespace tarvik::platform {

/// The file system of this machine, through POSIX calls: flock(2) stands in for share
/// modes, the permission bits and `user.DOSATTRIB` for the attribute word, renameat2(2)
/// with RENAME_NOREPLACE for a move that never replaces. Without Qt it knows no volume but
/// the root of the file tree; the desktop's file system (platform/desktop) lists the
/// mounted ones.
class PosixFileSystem : public FileSystem {
 public:
  explicit PosixFileSystem(ShareModes shareModes = ShareModes::kTaken) : shareModes_(shareModes) {}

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
  std::string WorkingDirectory() override;
  std::vector<std::string> VolumeRoots() override;
  std::optional<std::vector<DirectoryEntry>> ReadDirectory(const std::string& directory,
                                                           std::string& whyNot) override;
  std::optional<FileStatus> StatusOf(const std::string& path) override;
  std::optional<std::vector<StatusedEntry>> ReadDirectoryWithStatus(
      const std::string& directory, std::string& whyNot,
      const std::function<bool(std::string_view name)>& wantsStatus) override;

 private:
  ShareModes shareModes_;
};

}  // namespace tarvik::platform
