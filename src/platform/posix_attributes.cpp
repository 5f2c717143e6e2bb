// The attribute word on POSIX: read-only from the permission bits, directory from the
// file type, hidden, system and archive from `user.DOSATTRIB`.
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "platform/dos_attrib.h"
#include "platform/file_attributes.h"
#include "platform/path_limits.h"
#include "platform/posix_file_system.h"

namespace tarvik::platform {
namespace {

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr std::uint32_t kStoredBits = attr::kHidden | attr::kSystem | attr::kArchive;

/// The umask of this process, read without changing it: umask(2) can only be read by
/// setting it, which would race other threads creating files. Without /proc the common
/// 022 stands in; for the write bits it allows no more than a stricter mask would.
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) != 0) continue;
    char* end = nullptr;
    const unsigned long mask = std::strtoul(line.c_str() + 6, &end, 8);
    if (end != line.c_str() + 6 && mask <= 0777) return static_cast<mode_t>(mask);
  }
  return 022;
}

/// The permission bits for the wanted read-only state. A file whose read-only state stays
/// keeps its mode; one that becomes writable gets the owner's write bit and the group's
/// and others' where they may read, as far as the umask allows (Wine's rule).
mode_t ModeFor(mode_t mode, bool readOnly) {
  const bool wasReadOnly = (mode & kWriteBits) == 0;
  if (readOnly == wasReadOnly) return mode;
  if (readOnly) return mode & ~kWriteBits;
  const mode_t wanted = S_IWUSR | ((mode & (S_IRGRP | S_IROTH)) >> 1);
  return mode | (wanted & ~CurrentUmask());
}

/// Stores the word's hidden, system and archive bits, and its read-only bit too, which
/// Samba reads from there. Where the file system has no extended attributes, a word that
/// reads the same without one counts as stored.
bool StoreDosAttrib(const std::string& path, std::uint32_t attributes) {
  const std::uint32_t word = attributes & (attr::kReadOnly | kStoredBits);
  if (WriteDosAttrib(path, FormatDosAttrib(word))) return true;
  return errno == ENOTSUP && ReadsTheSameWithoutDosAttrib(word);
}

void RestoreDosAttrib(const std::string& path, const std::optional<std::string>& value) {
  if (value)
    WriteDosAttrib(path, *value);
  else
    RemoveDosAttrib(path);
}

}  // namespace

std::uint32_t PosixFileSystem::GetFileAttributes(const std::string& path) {
  struct stat status {};
  if (!IsUsablePath(path) || ::stat(path.c_str(), &status) != 0) return attr::kInvalid;

  const bool directory = S_ISDIR(status.st_mode);
  std::uint32_t word = directory ? attr::kDirectory : 0;
  if ((status.st_mode & kWriteBits) == 0) word |= attr::kReadOnly;

  std::optional<std::uint32_t> stored;
  if (const auto value = ReadDosAttrib(path)) stored = ParseDosAttrib(*value);
  if (stored)
    word |= *stored & kStoredBits;
  else if (!directory)
    word |= attr::kArchive;
  return word;
}

bool PosixFileSystem::SetFileAttributes(const std::string& path, std::uint32_t attributes) {
  struct stat status {};
  if (!IsUsablePath(path) || ::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
    return false;
  const mode_t oldMode = status.st_mode & 07777;
  const bool readOnly = (attributes & attr::kReadOnly) != 0;
  const mode_t newMode = ModeFor(oldMode, readOnly);
  // A umask that forbids even the owner's write bit leaves no way to clear read-only.
  if (!readOnly && (newMode & kWriteBits) == 0) return false;

  // user.* attributes may only be written while the file may be written, also by its
  // owner: the owner's write bit stays on for the time of the change.
  const std::optional<std::string> oldValue = ReadDosAttrib(path);
  const mode_t changingMode = oldMode | S_IWUSR;
  if (changingMode != oldMode && ::chmod(path.c_str(), changingMode) != 0) return false;

  const bool stored = StoreDosAttrib(path, attributes);
  if (stored && (newMode == changingMode || ::chmod(path.c_str(), newMode) == 0)) return true;

  // A half-made change is taken back: the file stays as it was.
  if (stored) RestoreDosAttrib(path, oldValue);
  if (changingMode != oldMode) ::chmod(path.c_str(), oldMode);
  return false;
}

}  // namespace tarvik::platform
