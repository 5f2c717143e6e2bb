/*
 * Serves one in-memory byte buffer as the content of whatever path is opened, so that code written
 * against platform::FileSystem runs on bytes without touching a disk. Each open makes a new File
 * over the same view, and reads go by absolute offset, so handles share no position. Neither class
 * owns the bytes: the buffer must outlive the file system and the files it hands out. Calls that
 * would change something report failure.
 */
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/file_attributes.h"
#include "platform/file_system.h"

namespace tarvik::fuzz {

/// A file system that holds exactly one file, the fuzzer's input, under every path. It
/// never fails a read, so whatever the reader makes of the bytes is its own doing.
class OneFileSystem final : public platform::FileSystem {
 public:
  explicit OneFileSystem(std::span<const std::byte> bytes) : bytes_(bytes) {}

  std::unique_ptr<platform::ReadableFile> OpenForReading(const std::string&, std::string&) override {
    return std::make_unique<File>(bytes_);
  }
  bool FileExists(const std::string&) override { return true; }
  std::uint32_t GetFileAttributes(const std::string&) override { return platform::attr::kArchive; }
  bool SetFileAttributes(const std::string&, std::uint32_t) override { return false; }
  bool DeleteFile(const std::string&) override { return false; }
  bool CopyFile(const std::string&, const std::string&) override { return false; }
  bool MoveFile(const std::string&, const std::string&) override { return false; }
  std::vector<platform::DirectoryEntry> ListDirectory(const std::string&) override { return {}; }
  bool IsEnterableDirectory(const std::string&) override { return false; }
  std::string WorkingDirectory() override { return "/"; }
  std::vector<std::string> VolumeRoots() override { return {"/"}; }

 private:
  class File final : public platform::ReadableFile {
   public:
    explicit File(std::span<const std::byte> bytes) : bytes_(bytes) {}

    std::int64_t Size() const override { return static_cast<std::int64_t>(bytes_.size()); }
    std::int32_t LastWriteDosDate() const override { return kSomeDosDate; }

    // A read is cut at the end of the bytes: with 10 of them, offset 8 and room for 4 copies 2.
    // Clamping the start first keeps the subtraction from wrapping, and an offset of -1 turns into
    // a huge unsigned value that ends up there too.
    std::size_t ReadAt(std::int64_t offset, std::span<std::byte> out) override {
      const auto start = std::min(static_cast<std::size_t>(offset), bytes_.size());
      const auto count = std::min(out.size(), bytes_.size() - start);
      // An empty span may hold a null pointer, which memcpy must not be given even for zero bytes.
      if (count > 0) std::memcpy(out.data(), bytes_.data() + start, count);
      return count;
    }

   private:
    // 1 January 2000, noon: any packable date will do.
    static constexpr std::int32_t kSomeDosDate = (20 << 25 | 1 << 21 | 1 << 16) | 12 << 11;

    std::span<const std::byte> bytes_;
  };

  std::span<const std::byte> bytes_;
};

}  // namespace tarvik::fuzz
