/*
 * Keeps a listener and passes announced changes to it, with one mutex guarding the state. The
 * listener runs while that mutex is held, so calling any method of the same watch from it would
 * lock a non-recursive mutex twice.
 */
#include "platform/memory_folder_watch.h"

namespace tarvik::platform {

bool MemoryFolderWatch::Start(const std::string& root, Listener listener) {
  const std::lock_guard lock(mutex_);
  root_ = root;
  listener_ = std::move(listener);
  running_ = true;
  return true;
}

void MemoryFolderWatch::Stop() {
  const std::lock_guard lock(mutex_);  // waits for a report under way
  running_ = false;
  root_.clear();
}

bool MemoryFolderWatch::Announce(std::vector<FolderChange> changes) {
  const std::lock_guard lock(mutex_);
  if (!running_) return false;
  listener_(std::move(changes));
  return true;
}

std::string MemoryFolderWatch::Root() const {
  const std::lock_guard lock(mutex_);
  return root_;
}

}  // namespace tarvik::platform
