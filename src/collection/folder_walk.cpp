/*
 * Walks a folder tree depth first on the calling thread and reports maps, archives and unreadable
 * folders through the listener as it meets them. WalkFolder makes one Walker, whose Walk calls
 * itself for subfolders while ancestors_ records the chain of folders from the root down to the
 * current one. The listener and the cancel flag are held by reference, so both must outlive the
 * call.
 */
#include "collection/folder_walk.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/archive_reading.h"
#include "platform/native_path.h"

namespace tarvik::collection {
namespace {

// lowerSuffix must be in lower case already, since only the name's letters are folded. The folding
// covers ASCII alone and does not depend on the locale.
bool EndsWithIgnoringCase(std::string_view name, std::string_view lowerSuffix) {
  if (name.size() < lowerSuffix.size()) return false;
  const auto tail = name.substr(name.size() - lowerSuffix.size());
  return std::equal(tail.begin(), tail.end(), lowerSuffix.begin(), [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  });
}

class Walker {
 public:
  Walker(platform::FileSystem& fileSystem, const WalkListener& listener, const std::atomic<bool>& cancelled)
      : fileSystem_(fileSystem), listener_(listener), cancelled_(cancelled) {}

  void Walk(const std::string& folder) {
    if (cancelled_) return;
    const FolderKey key = KeyOf(folder);
    // Only the open chain is searched, so a folder reached by two links side by side is walked
    // twice and its files are reported under both paths.
    if (std::find(ancestors_.begin(), ancestors_.end(), key) != ancestors_.end()) return;  // a loop
    std::string whyNot;
    // The status of every map comes with the listing: taken relative to the open folder,
    // it costs a fraction of a stat of the whole path.
    std::optional<std::vector<platform::StatusedEntry>> entries =
        fileSystem_.ReadDirectoryWithStatus(folder, whyNot, IsCollectionFileName);
    if (!entries) {
      if (listener_.onUnreadableFolder) listener_.onUnreadableFolder(folder, whyNot);
      return;
    }
    std::sort(entries->begin(), entries->end(),
              [](const platform::StatusedEntry& a, const platform::StatusedEntry& b) {
                return a.entry.Name < b.entry.Name;
              });
    ancestors_.push_back(key);
    for (const auto& [entry, status] : *entries) {
      // Leaves the loop instead of returning, so that the key is still popped below.
      if (cancelled_) break;
      const std::string path = platform::JoinPath(folder, entry.Name);
      // onFile must be set: it is called without the test that the other two callbacks get.
      if (entry.Kind == platform::EntryKind::Directory)
        Walk(path);
      else if (entry.Kind == platform::EntryKind::File && IsCollectionFileName(entry.Name))
        listener_.onFile(path, status);
      else if (entry.Kind == platform::EntryKind::File && listener_.onArchive && platform::IsArchiveName(entry.Name))
        listener_.onArchive(path);
    }
    ancestors_.pop_back();
  }

 private:
  /// A folder by device and inode, or by its path where the file system cannot tell them.
  using FolderKey = std::pair<std::pair<std::uint64_t, std::uint64_t>, std::string>;

  FolderKey KeyOf(const std::string& folder) {
    if (const auto status = fileSystem_.StatusOf(folder)) return {{status->device, status->inode}, {}};
    // The fallback drops a trailing separator so that "maps/" and "maps" give one key.
    return {{0, 0}, platform::WithoutTrailingSeparator(folder)};
  }

  platform::FileSystem& fileSystem_;
  const WalkListener& listener_;
  const std::atomic<bool>& cancelled_;
  std::vector<FolderKey> ancestors_;
};

}  // namespace

bool IsCollectionFileName(std::string_view name) {
  return EndsWithIgnoringCase(name, ".pud") || EndsWithIgnoringCase(name, ".sav");
}

void WalkFolder(platform::FileSystem& fileSystem, const std::string& root, const WalkListener& listener,
                const std::atomic<bool>& cancelled) {
  Walker(fileSystem, listener, cancelled).Walk(root);
}

}  // namespace tarvik::collection
