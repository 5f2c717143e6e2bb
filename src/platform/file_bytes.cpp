#include "platform/file_bytes.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>
#include <utility>

namespace tarvik::platform {
namespace {

constexpr std::size_t kPage = 4096;
/// Blocks are made in steps of this size, so that one block serves files of similar sizes.
constexpr std::size_t kBlockStep = 64 * 1024;
/// A block larger than any file a reading keeps goes back to the system at once.
constexpr std::size_t kLargestKept = 1024 * 1024;

/// The blocks let go on this thread, for the next bytes taken on it: a reading holds at
/// most three at once (an archive member's compressed and plain bytes, the reader's copy).
class KeptBlocks {
 public:
  ~KeptBlocks();

  /// A new block of at least `capacity` bytes, whole pages.
  static std::pair<std::byte*, std::size_t> Allocate(std::size_t capacity) {
    capacity = (capacity + kPage - 1) / kPage * kPage;
    auto* data = static_cast<std::byte*>(std::aligned_alloc(kPage, capacity));
    if (!data) throw std::bad_alloc();
    return {data, capacity};
  }

  /// The smallest kept block of at least `capacity` bytes, or a new one. Small blocks (a
  /// header's bytes) are neither kept nor taken from those kept.
  std::pair<std::byte*, std::size_t> Take(std::size_t capacity) {
    if (capacity < kBlockStep) return Allocate(capacity);
    Block* best = nullptr;
    for (Block& block : blocks_)
      if (block.data && block.capacity >= capacity && (!best || block.capacity < best->capacity)) best = &block;
    if (best) return {std::exchange(best->data, nullptr), std::exchange(best->capacity, 0)};
    return Allocate((capacity + kBlockStep - 1) / kBlockStep * kBlockStep);
  }

  /// Keeps `data` in place of the smallest kept block, or frees it.
  void Give(std::byte* data, std::size_t capacity) {
    Block* smallest = &blocks_[0];
    for (Block& block : blocks_)
      if (block.capacity < smallest->capacity) smallest = &block;
    if (capacity < kBlockStep || capacity > kLargestKept || capacity <= smallest->capacity) {
      std::free(data);
      return;
    }
    std::free(smallest->data);
    *smallest = {data, capacity};
  }

 private:
  struct Block {
    std::byte* data = nullptr;
    std::size_t capacity = 0;
  };
  std::array<Block, 3> blocks_{};
};

thread_local KeptBlocks keptBlocks;
/// Set once the thread's kept blocks are gone (at its end): bytes let go later, by an object
/// that outlives them, go straight back to the system.
thread_local bool keptBlocksGone = false;

KeptBlocks::~KeptBlocks() {
  keptBlocksGone = true;
  for (const Block& block : blocks_) std::free(block.data);
}

}  // namespace

FileBytes::FileBytes(std::size_t size, std::int64_t fileOffset) : size_(size) {
  if (size == 0) return;
  const std::size_t inPage = static_cast<std::size_t>(fileOffset) % kPage;
  std::tie(block_, capacity_) = keptBlocksGone ? KeptBlocks::Allocate(inPage + size) : keptBlocks.Take(inPage + size);
  data_ = block_ + inPage;
}

FileBytes FileBytes::Lent(std::span<std::byte> bytes) {
  FileBytes lent;
  lent.data_ = bytes.data();
  lent.size_ = bytes.size();
  return lent;
}

FileBytes::FileBytes(FileBytes&& other) noexcept
    : block_(std::exchange(other.block_, nullptr)),
      capacity_(std::exchange(other.capacity_, 0)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
  if (this != &other) {
    this->~FileBytes();
    new (this) FileBytes(std::move(other));
  }
  return *this;
}

FileBytes::~FileBytes() {
  if (!block_) return;
  if (keptBlocksGone) std::free(block_);
  else keptBlocks.Give(block_, capacity_);
}

void FileBytes::Shrink(std::size_t size) { size_ = std::min(size_, size); }

FileBytes ReadFileBytes(ReadableFile& file, std::size_t limit) {
  FileBytes bytes(static_cast<std::size_t>(std::clamp<std::int64_t>(file.Size(), 0, static_cast<std::int64_t>(limit))));
  bytes.Shrink(file.ReadAt(0, bytes.span()));
  return bytes;
}

}  // namespace tarvik::platform
