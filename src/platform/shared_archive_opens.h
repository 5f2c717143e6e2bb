#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "platform/forwarding_file_system.h"

namespace tarvik::platform {

/// Opens each archive once for every thread that reads through it. Threads that read the
/// members of one archive, each through an ArchiveFileSystem of its own, share the
/// archive's open file and its lock (reads at an offset need no turns), where an open of
/// their own would find the archive held by the others and be refused. The last archives
/// opened stay open while this lives; every other path goes to the file system underneath
/// as it is. Safe for several threads at once.
class SharedArchiveOpens final : public ForwardingFileSystem {
 public:
  explicit SharedArchiveOpens(FileSystem& inner) : ForwardingFileSystem(inner) {}

  using FileSystem::OpenForReading;
  std::unique_ptr<ReadableFile> OpenForReading(const std::string& path, std::string& whyNot) override;

 private:
  /// How many archives stay open: the ones the threads read now, and no pile of
  /// descriptors after a walk through many.
  static constexpr std::size_t kKeptOpen = 4;

  std::mutex mutex_;
  std::deque<std::pair<std::string, std::shared_ptr<ReadableFile>>> open_;  ///< the latest last
};

}  // namespace tarvik::platform
