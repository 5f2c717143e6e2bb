#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/file_system.h"

namespace tarvik::platform {

/// Memory for bytes read from a file, placed where the kernel copies into it at full speed.
/// A read copies from the page cache's pages, and on AMD Zen processors that copy runs more
/// than three times slower when its destination lies a few bytes (up to 31) further into a
/// page than its source: where malloc puts every block of 128 KiB or more, 16 bytes past a
/// page boundary, under a read from the start of a file. These bytes start at the same
/// place in a page as the file offset they are read from, so the copy goes page to page.
///
/// The blocks of the last bytes let go on a thread are kept for the next ones taken there:
/// a block of a map's size would otherwise go back to the system and fault in again, page
/// by page, at every file.
class FileBytes {
 public:
  FileBytes() = default;
  /// `size` bytes, their contents undefined, for a read at `fileOffset`.
  explicit FileBytes(std::size_t size, std::int64_t fileOffset = 0);
  /// Bytes that another object keeps, lent for as long as it keeps them: letting them go
  /// leaves them to their keeper.
  static FileBytes Lent(std::span<std::byte> bytes);
  FileBytes(FileBytes&& other) noexcept;
  FileBytes& operator=(FileBytes&& other) noexcept;
  ~FileBytes();

  std::byte* data() { return data_; }
  const std::byte* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::span<std::byte> span() { return {data_, size_}; }
  std::span<const std::byte> span() const { return {data_, size_}; }

  /// Keeps the first `size` bytes, where there are as many.
  void Shrink(std::size_t size);

 private:
  std::byte* block_ = nullptr;  ///< page-aligned, `capacity_` bytes; none for lent bytes
  std::size_t capacity_ = 0;
  std::byte* data_ = nullptr;
  std::size_t size_ = 0;
};

/// The bytes of `file` from its start, at most `limit` of them: as many as there are.
/// Throws ReadError when the device fails.
FileBytes ReadFileBytes(ReadableFile& file, std::size_t limit);

}  // namespace tarvik::platform
