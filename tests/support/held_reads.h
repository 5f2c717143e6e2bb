#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace tarvik::test {

/// Passes every call on to another file system, and can hold the reads of the files opened
/// through it: a slow device or a large archive in the middle of its reading, for tests of
/// what a window or a stopped reading does meanwhile. A held read waits on the reading
/// thread until Release, at most `longestHold`, so that a failing test ends instead of
/// hanging. Hold, Release, WaitUntilHeld and Reads are for any thread; the other calls are
/// as safe as the file system underneath.
class HeldReadsFileSystem final : public platform::FileSystem {
 public:
  explicit HeldReadsFileSystem(platform::FileSystem& inner,
                               std::chrono::milliseconds longestHold = std::chrono::seconds(10))
      : inner_(inner), longestHold_(longestHold) {}
  ~HeldReadsFileSystem() override { Release(); }

  /// From now on every read waits until Release.
  void Hold();
  /// Lets the held reads go on, and those to come.
  void Release();
  /// Waits until a read is held; false when none is within `timeout`.
  bool WaitUntilHeld(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  /// The reads that reached this file system so far, held or not.
  int Reads() const;

  using FileSystem::OpenForReading;
  std::unique_ptr<platform::ReadableFile> OpenForReading(const std::string& path,
                                                         std::string& whyNot) override;
  bool FileExists(const std::string& path) override { return inner_.FileExists(path); }
  std::uint32_t GetFileAttributes(const std::string& path) override { return inner_.GetFileAttributes(path); }
  bool SetFileAttributes(const std::string& path, std::uint32_t attributes) override {
    return inner_.SetFileAttributes(path, attributes);
  }
  bool DeleteFile(const std::string& path) override { return inner_.DeleteFile(path); }
  bool CopyFile(const std::string& from, const std::string& to) override { return inner_.CopyFile(from, to); }
  bool MoveFile(const std::string& from, const std::string& to) override { return inner_.MoveFile(from, to); }
  std::vector<platform::DirectoryEntry> ListDirectory(const std::string& directory) override {
    return inner_.ListDirectory(directory);
  }
  bool IsEnterableDirectory(const std::string& path) override { return inner_.IsEnterableDirectory(path); }
  std::optional<std::vector<platform::DirectoryEntry>> ReadDirectory(const std::string& directory,
                                                                     std::string& whyNot) override {
    return inner_.ReadDirectory(directory, whyNot);
  }
  std::optional<platform::FileStatus> StatusOf(const std::string& path) override {
    return inner_.StatusOf(path);
  }
  std::string WorkingDirectory() override { return inner_.WorkingDirectory(); }
  std::vector<std::string> VolumeRoots() override { return inner_.VolumeRoots(); }

  /// Called by the files it opened before each read.
  void BeforeRead();

 private:
  platform::FileSystem& inner_;
  std::chrono::milliseconds longestHold_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool holding_ = false;
  int held_ = 0;
  int reads_ = 0;
};

}  // namespace tarvik::test
