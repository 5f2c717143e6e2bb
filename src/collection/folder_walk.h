#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace tarvik::collection {

/// True for names that end in ".pud" or ".sav", without regard to case.
bool IsCollectionFileName(std::string_view name);

/// What the walk reports, on the walking thread.
struct WalkListener {
  /// A map, with its status as FileSystem::StatusOf gives it.
  std::function<void(const std::string& path, const std::optional<platform::FileStatus>& status)> onFile;
  /// A zip, 7z or tar archive (platform::IsArchiveName), whose members are maps too; not
  /// reported when not set.
  std::function<void(const std::string& path)> onArchive;
  /// A folder that could not be read, with the system's text.
  std::function<void(const std::string& folder, const std::string& whyNot)> onUnreadableFolder;
};

/// Walks `root` and every folder below it through `fileSystem`, reporting the *.pud and
/// *.sav files (any case), and the archives when asked. Entries are taken in byte order of their names; links are
/// followed except to a folder that is being walked already (a loop), told by its device
/// and inode, or by its path where the file system cannot tell them. Names are kept as
/// the bytes they are. Stops soon after `cancelled` becomes true.
void WalkFolder(platform::FileSystem& fileSystem, const std::string& root, const WalkListener& listener,
                const std::atomic<bool>& cancelled);

}  // namespace tarvik::collection
