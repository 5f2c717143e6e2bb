#pragma once

#include <mutex>

#include "platform/folder_watch.h"

namespace tarvik::platform {

/// A folder watch for tests: it reports what the test announces, as the kernel would.
class MemoryFolderWatch final : public FolderWatch {
 public:
  bool Start(const std::string& root, Listener listener) override;
  void Stop() override;

  /// Reports `changes` now, on the caller's thread. False when the watch is not running.
  bool Announce(std::vector<FolderChange> changes);

  /// The folder being watched, "" when none.
  std::string Root() const;

 private:
  mutable std::mutex mutex_;
  std::string root_;
  Listener listener_;
  bool running_ = false;
};

}  // namespace tarvik::platform
