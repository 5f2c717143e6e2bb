#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/forwarding_file_system.h"

namespace tarvik::test {

/// Passes every call on to another file system, and can hold the reads of the files opened
/// through it: a slow device or a large archive in the middle of its reading, for tests of
/// what a window or a stopped reading does meanwhile. A held read waits on the reading
/// thread until Release, at most `longestHold`, so that a failing test ends instead of
/// hanging. Hold, Release, WaitUntilHeld and Reads are for any thread; the other calls are
/// as safe as the file system underneath.
class HeldReadsFileSystem final : public platform::ForwardingFileSystem {
 public:
  explicit HeldReadsFileSystem(platform::FileSystem& inner,
                               std::chrono::milliseconds longestHold = std::chrono::seconds(10))
      : ForwardingFileSystem(inner), longestHold_(longestHold) {}
  ~HeldReadsFileSystem() override { Release(); }

  /// From now on every read waits until Release.
  void Hold();
  /// Lets the held reads go on, and those to come.
  void Release();
  /// Waits until a read is held; false when none is within `timeout`.
  bool WaitUntilHeld(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  /// The reads that reached this file system so far, held or not.
  int Reads() const;

  using ForwardingFileSystem::OpenForReading;
  std::unique_ptr<platform::ReadableFile> OpenForReading(const std::string& path,
                                                         std::string& whyNot) override;

  /// Called by the files it opened before each read.
  void BeforeRead();

 private:
  std::chrono::milliseconds longestHold_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool holding_ = false;
  int held_ = 0;
  int reads_ = 0;
};

}  // namespace tarvik::test
