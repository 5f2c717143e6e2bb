#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/posix_file_system.h"
#include "support/test_files.h"

namespace tarvik::test {

/// What a file operation could have changed in one folder entry.
struct EntryState {
  mode_t mode = 0;  // type and permission bits
  std::vector<std::byte> bytes;
  std::optional<std::string> dosAttrib;
  bool operator==(const EntryState&) const = default;
};
std::ostream& operator<<(std::ostream& out, const EntryState& state);

/// Every entry of a folder by name: a failed operation must leave this as it was.
std::map<std::string, EntryState> FolderState(const std::filesystem::path& folder);

/// The raw `user.DOSATTRIB` value, or no value when the file has none.
std::optional<std::string> RawDosAttrib(const std::string& path);
/// Stores a raw `user.DOSATTRIB` value; false when the file system refuses.
bool SetRawDosAttrib(const std::string& path, const std::string& value);
/// True when files in `folder` can carry user.* extended attributes.
bool FolderKeepsDosAttrib(const TempDir& folder);

mode_t ModeOf(const std::string& path);

/// A small file system of the given type mounted on a fresh folder for the life of the
/// object. Mounting needs root; when it fails, Mounted() says so and tests skip.
class ScopedMount {
 public:
  ScopedMount(const char* type, const char* options);
  ~ScopedMount();
  ScopedMount(const ScopedMount&) = delete;
  ScopedMount& operator=(const ScopedMount&) = delete;

  bool Mounted() const { return mounted_; }
  const std::filesystem::path& Path() const { return folder_.Path(); }
  std::string File(const std::string& name) const { return folder_.File(name); }
  std::string Write(const std::string& name, const std::vector<std::byte>& bytes) const {
    return folder_.Write(name, bytes);
  }

 private:
  TempDir folder_;
  bool mounted_ = false;
};

/// Sets the process umask for the life of the object.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(old_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t old_;
};

/// A fresh temporary folder on this machine and the real file system.
class RealFolderTest : public testing::Test {
 protected:
  /// Writes `name` with `bytes` and permission bits `mode`.
  std::string Write(const std::string& name, const std::vector<std::byte>& bytes, mode_t mode = 0644);
  /// Skips the test where the folder keeps no user.* extended attributes.
  void RequireDosAttrib();

  TempDir dir_;
  platform::PosixFileSystem fs_;
};

/// `count` bytes of a pattern that shows shifted or lost blocks.
std::vector<std::byte> PatternBytes(std::size_t count, unsigned seed = 1);

}  // namespace tarvik::test
