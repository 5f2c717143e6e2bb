// The folder listing of the real file system, for the file controls, and where it starts:
// the working directory and the volumes.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

#include "platform/native_path.h"
#include "platform/posix_file_system.h"

namespace tarvik::platform {
namespace {

EntryKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return EntryKind::File;
  if (S_ISDIR(mode)) return EntryKind::Directory;
  return EntryKind::Other;
}

// Most file systems tell the kind in the entry itself; links and the rest need a stat.
EntryKind KindOf(DIR* folder, const dirent& entry) {
  // A link is listed as what it leads to: flag 0 makes fstatat follow it, so a link to a folder
  // counts as a directory and a dangling one as Other. The name is looked up relative to the open
  // folder, not the working directory.
  switch (entry.d_type) {
    case DT_REG: return EntryKind::File;
    case DT_DIR: return EntryKind::Directory;
    case DT_LNK:
    case DT_UNKNOWN: {
      struct stat status {};
      if (::fstatat(::dirfd(folder), entry.d_name, &status, 0) != 0) return EntryKind::Other;
      return KindOfMode(status.st_mode);
    }
    default: return EntryKind::Other;
  }
}

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

FileStatus StatusOfStat(const struct stat& status) {
  FileStatus result;
  result.kind = KindOfMode(status.st_mode);
  result.size = status.st_size;
  // Widened before multiplying, so the product is computed in 64 bits: 2 s and 5 ns become
  // 2,000,000,005.
  result.modifiedNs = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
  result.device = status.st_dev;
  result.inode = status.st_ino;
  return result;
}

/// Reads the open `folder`'s entries, without "." and "..", calling `each` with every entry.
bool ReadEntries(DIR* folder, std::string& whyNot, const std::function<void(const dirent&)>& each) {
  // readdir returns null both at the end and on failure, and only errno tells them apart. It is
  // cleared again after each entry because the callback's own calls, such as a failed fstatat on a
  // dangling link, may leave a value that would pass for a read error.
  errno = 0;
  while (const dirent* entry = ::readdir(folder)) {
    if (!IsDotOrDotDot(entry->d_name)) each(*entry);
    errno = 0;
  }
  if (errno == 0) return true;
  whyNot = std::strerror(errno);
  return false;
}

using OpenFolder = std::unique_ptr<DIR, int (*)(DIR*)>;

OpenFolder OpenDirectory(const std::string& directory, std::string& whyNot) {
  OpenFolder folder(::opendir(directory.c_str()), &::closedir);
  // errno must be read right after opendir, before another call can change it.
  if (!folder) whyNot = std::strerror(errno);
  return folder;
}

}  // namespace

std::vector<DirectoryEntry> PosixFileSystem::ListDirectory(const std::string& directory) {
  std::string whyNot;
  // The reason for a failure is dropped here: an unreadable folder and an empty one both give an
  // empty list. Callers that must tell them apart use ReadDirectory.
  return ReadDirectory(directory, whyNot).value_or(std::vector<DirectoryEntry>{});
}

std::optional<std::vector<DirectoryEntry>> PosixFileSystem::ReadDirectory(const std::string& directory,
                                                                          std::string& whyNot) {
  const OpenFolder folder = OpenDirectory(directory, whyNot);
  if (!folder) return std::nullopt;
  std::vector<DirectoryEntry> entries;
  // An error midway discards the entries gathered so far, so a partial list is never returned as a
  // whole one.
  if (!ReadEntries(folder.get(), whyNot,
                   [&](const dirent& entry) { entries.push_back({entry.d_name, KindOf(folder.get(), entry)}); }))
    return std::nullopt;
  return entries;
}

std::optional<std::vector<StatusedEntry>> PosixFileSystem::ReadDirectoryWithStatus(
    const std::string& directory, std::string& whyNot, const std::function<bool(std::string_view name)>& wantsStatus) {
  const OpenFolder folder = OpenDirectory(directory, whyNot);
  if (!folder) return std::nullopt;
  std::vector<StatusedEntry> entries;
  const bool read = ReadEntries(folder.get(), whyNot, [&](const dirent& entry) {
    StatusedEntry statused{{entry.d_name, KindOf(folder.get(), entry)}, std::nullopt};
    struct stat status {};
    // The filter is asked first, so an unwanted name costs no stat for its details, though KindOf
    // may still need one for its kind. When the stat fails, as for a dangling link, the entry
    // stays in the list without a status.
    if (wantsStatus(entry.d_name) && ::fstatat(::dirfd(folder.get()), entry.d_name, &status, 0) == 0)
      statused.status = StatusOfStat(status);
    entries.push_back(std::move(statused));
  });
  if (!read) return std::nullopt;
  return entries;
}

std::optional<FileStatus> PosixFileSystem::StatusOf(const std::string& path) {
  struct stat status {};
  // stat follows links, so the status describes the target, and a dangling link gives nullopt.
  if (path.empty() || ::stat(path.c_str(), &status) != 0) return std::nullopt;
  return StatusOfStat(status);
}

bool PosixFileSystem::IsEnterableDirectory(const std::string& path) {
  struct stat status {};
  // On a directory X_OK asks for search permission, which is needed to reach names inside it;
  // listing them takes read permission, which is not checked here.
  return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

std::string PosixFileSystem::WorkingDirectory() { return CurrentDirectory(); }

std::vector<std::string> PosixFileSystem::VolumeRoots() { return {std::string(1, kPathSeparator)}; }

}  // namespace tarvik::platform
