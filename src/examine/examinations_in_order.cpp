/*
 * Spreads the examining of a list of files over worker threads and returns the results in list
 * order. Workers claim jobs in order and put each result in a ring of slots, from which Next()
 * takes them. One mutex guards the ring and the counters, and one condition variable serves both
 * sides.
 */
#include "examine/examinations_in_order.h"

#include <algorithm>

#include "platform/forwarding_file_system.h"

namespace tarvik::examine {

// The maker captures `fileSystem` by reference, so that must outlive what is made from it.
ReadingOnEveryCore ReadingOnEveryCore::Through(platform::FileSystem& fileSystem) {
  return {[&fileSystem] { return std::make_unique<platform::ForwardingFileSystem>(fileSystem); }, {}, 1};
}

// Passes "a", "a", "", "b" give [0,2), [2,3), [3,4). Only neighbours are joined: "a", "b", "a"
// stays three jobs.
std::vector<std::pair<std::size_t, std::size_t>> ReadingOnEveryCore::Jobs(const std::vector<std::string>& paths) const {
  const auto passOf = [&](const std::string& path) { return onePass ? onePass(path) : std::string(); };
  std::vector<std::pair<std::size_t, std::size_t>> jobs;
  for (std::size_t i = 0; i < paths.size();) {
    std::size_t end = i + 1;
    if (const std::string pass = passOf(paths[i]); !pass.empty())
      while (end < paths.size() && passOf(paths[end]) == pass) ++end;
    jobs.emplace_back(i, end);
    i = end;
  }
  return jobs;
}

ExaminationsInOrder::ExaminationsInOrder(std::vector<std::string> paths, const ReadingOnEveryCore& reading,
                                         Examiner examine, std::size_t ahead)
    : paths_(std::move(paths)), examine_(std::move(examine)), ahead_(std::max<std::size_t>(ahead, 1)),
      jobs_(reading.Jobs(paths_)) {
  // hardware_concurrency() may return 0, hence the floor of one.
  const std::size_t workers = std::min<std::size_t>(std::max(reading.threads, 1u), jobs_.size());
  if (workers <= 1) {
    ownFileSystem_ = reading.makeFileSystem();
    return;
  }
  ready_.resize(ahead_);
  for (std::size_t i = 0; i < workers; ++i)
    workers_.emplace_back([this, fileSystem = std::shared_ptr<platform::FileSystem>(reading.makeFileSystem())] {
      Work(*fileSystem);
    });
}

ExaminationsInOrder::~ExaminationsInOrder() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void ExaminationsInOrder::Work(platform::FileSystem& fileSystem) {
  for (;;) {
    std::pair<std::size_t, std::size_t> job;
    {
      const std::lock_guard lock(mutex_);
      if (stopping_ || nextJob_ == jobs_.size()) return;
      job = jobs_[nextJob_++];
    }
    for (std::size_t i = job.first; i < job.second; ++i) {
      {
        std::unique_lock lock(mutex_);
        // With `ahead_` 64 and nothing taken, files 0 to 63 may start and 64 waits for the first
        // Next(). The file Next() needs always passes, and slot i % ahead_ has been emptied by the
        // time file i may start.
        changed_.wait(lock, [&] { return stopping_ || i < taken_ + ahead_; });
        if (stopping_) return;
      }
      Examination examination = examine_(paths_[i], fileSystem);
      {
        const std::lock_guard lock(mutex_);
        ready_[i % ahead_] = std::move(examination);
      }
      changed_.notify_all();
    }
  }
}

Examination ExaminationsInOrder::Next() {
  if (workers_.empty()) return examine_(paths_[taken_++], *ownFileSystem_);
  std::unique_lock lock(mutex_);
  std::optional<Examination>& slot = ready_[taken_ % ahead_];
  changed_.wait(lock, [&] { return slot.has_value(); });
  Examination examination = std::move(*slot);
  // A moved-from optional still holds a value, so without the reset the next round would take this
  // slot as filled.
  slot.reset();
  ++taken_;
  lock.unlock();
  changed_.notify_all();
  return examination;
}

}  // namespace tarvik::examine
