/*
 * Wraps each file opened through the file system so that a read first passes BeforeRead, which
 * counts it and, after Hold, parks the reading thread on a condition variable. Release and the
 * test's WaitUntilHeld share that variable, so both waits recheck their own predicate under the
 * one mutex.
 */
#include "support/held_reads.h"

namespace tarvik::test {
namespace {

class HeldFile final : public platform::ReadableFile {
 public:
  HeldFile(std::unique_ptr<platform::ReadableFile> inner, HeldReadsFileSystem& owner)
      : inner_(std::move(inner)), owner_(owner) {}
  std::int64_t Size() const override { return inner_->Size(); }
  std::int32_t LastWriteDosDate() const override { return inner_->LastWriteDosDate(); }
  std::size_t ReadAt(std::int64_t offset, std::span<std::byte> out) override {
    owner_.BeforeRead();
    return inner_->ReadAt(offset, out);
  }

 private:
  std::unique_ptr<platform::ReadableFile> inner_;
  HeldReadsFileSystem& owner_;
};

}  // namespace

void HeldReadsFileSystem::Hold() {
  const std::lock_guard lock(mutex_);
  holding_ = true;
}

void HeldReadsFileSystem::Release() {
  {
    const std::lock_guard lock(mutex_);
    holding_ = false;
  }
  changed_.notify_all();
}

bool HeldReadsFileSystem::WaitUntilHeld(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [this] { return held_ > 0; });
}

int HeldReadsFileSystem::Reads() const {
  const std::lock_guard lock(mutex_);
  return reads_;
}

void HeldReadsFileSystem::BeforeRead() {
  std::unique_lock lock(mutex_);
  ++reads_;
  if (!holding_) return;
  ++held_;
  // Wakes WaitUntilHeld, whose predicate looks at held_; it can go on once the wait below gives up
  // the mutex.
  changed_.notify_all();
  // A timeout ends this one wait only: holding_ stays true, so the next read waits up to
  // longestHold_ again.
  changed_.wait_for(lock, longestHold_, [this] { return !holding_; });
  --held_;
}

std::unique_ptr<platform::ReadableFile> HeldReadsFileSystem::OpenForReading(const std::string& path,
                                                                            std::string& whyNot) {
  auto file = inner_.OpenForReading(path, whyNot);
  if (!file) return nullptr;
  return std::make_unique<HeldFile>(std::move(file), *this);
}

}  // namespace tarvik::test
