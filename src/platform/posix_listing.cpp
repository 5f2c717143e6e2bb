// The folder listing of the real file system, for the file controls, and where it starts:
// the working directory and the volumes.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace

std::vector<DirectoryEntry> PosixFileSystem::ListDirectory(const std::string& directory) {
  std::vector<DirectoryEntry> entries;
  const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(directory.c_str()), &::closedir);
  if (!folder) return entries;
  while (const dirent* entry = ::readdir(folder.get())) {
    if (IsDotOrDotDot(entry->d_name)) continue;
    entries.push_back({entry->d_name, KindOf(folder.get(), *entry)});
  }
  return entries;
}

bool PosixFileSystem::IsEnterableDirectory(const std::string& path) {
  struct stat status {};
  return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

std::string PosixFileSystem::WorkingDirectory() { return CurrentDirectory(); }

std::vector<std::string> PosixFileSystem::VolumeRoots() { return {std::string(1, kPathSeparator)}; }

}  // namespace tarvik::platform
