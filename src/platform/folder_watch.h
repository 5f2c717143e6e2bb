#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarvik::platform {

/// One change below a watched folder. Paths are raw bytes, joined to the watched root.
struct FolderChange {
  enum class Kind {
    FileAdded,      ///< a file appeared (created, moved in, or written and closed)
    FileChanged,    ///< a file was written and closed
    FileRemoved,    ///< a file was deleted or moved out
    FileRenamed,    ///< a file was renamed within the watched folder: `path` to `newPath`
    FolderAdded,    ///< a folder appeared (made or moved in): walk it
    FolderRemoved,  ///< a folder went away (deleted or moved out), with everything in it
    Rescan,         ///< changes were lost (the kernel's queue overflowed): walk it all again
  };
  Kind kind = Kind::FileAdded;
  std::string path;
  std::string newPath;  ///< FileRenamed only
};

/// Watches a folder and every folder below it, and reports what changes in them. Every
/// kind of file is reported; the listener picks the names it cares for.
class FolderWatch {
 public:
  using Listener = std::function<void(std::vector<FolderChange> changes)>;

  virtual ~FolderWatch() = default;

  /// Starts watching `root` and the folders below it (new ones are added as they appear).
  /// `listener` is called on the watch's own thread, never after Stop returned. False when
  /// the root cannot be watched; partial watches (a folder that cannot be read) still run.
  virtual bool Start(const std::string& root, Listener listener) = 0;

  /// Stops reporting and waits for a report under way. Safe to call twice.
  virtual void Stop() = 0;
};

/// The watch of the running machine, through inotify: one watch per folder.
std::unique_ptr<FolderWatch> MakeInotifyFolderWatch();

}  // namespace tarvik::platform
