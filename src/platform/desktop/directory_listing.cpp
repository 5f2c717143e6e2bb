/*
 * Lists and tests folders through POSIX calls and puts paths together as plain text. A listing
 * takes each entry's kind from readdir where it can and asks the file system again only for links
 * and unknown kinds. Failures come back as ordinary values: an empty list, EntryKind::Other, false
 * or the root.
 */
#include "platform/desktop/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "core/path_text.h"

namespace tarvik::desktop {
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
      // The name is looked up relative to the open folder, and flags of 0 follow a link to its
      // target. A dangling link fails here and counts as Other.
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

std::vector<DirectoryEntry> ListDirectory(const std::string& directory) {
  std::vector<DirectoryEntry> entries;
  const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(directory.c_str()), &::closedir);
  if (!folder) return entries;
  while (const dirent* entry = ::readdir(folder.get())) {
    if (IsDotOrDotDot(entry->d_name)) continue;
    // The name is copied at once, since the next readdir may overwrite the entry.
    entries.push_back({entry->d_name, KindOf(folder.get(), *entry)});
  }
  return entries;
}

bool IsEnterableDirectory(const std::string& path) {
  struct stat status {};
  return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

std::string CurrentDirectory() {
  std::string buffer(256, '\0');
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    // ERANGE only means that the buffer is too small, so it doubles from 256 to 512 and on; other
    // errors give the root.
    if (errno != ERANGE) return std::string(1, kPathSeparator);
    buffer.resize(buffer.size() * 2);
  }
  // Cuts off the zeros that fill the buffer behind the path.
  buffer.resize(buffer.find('\0'));
  return buffer;
}

std::string JoinPath(const std::string& directory, const std::string& name) {
  if (!directory.empty() && directory.back() == kPathSeparator) return directory + name;
  return directory + kPathSeparator + name;
}

std::string WithoutTrailingSeparator(std::string path) {
  while (path.size() > 1 && path.back() == kPathSeparator) path.pop_back();
  return path;
}

}  // namespace tarvik::desktop
