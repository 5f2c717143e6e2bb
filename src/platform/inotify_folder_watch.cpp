// The folder watch of the running machine through inotify(7): one watch per folder, new
// folders watched as they appear, and a rescan when the kernel's queue overflows.
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "platform/folder_watch.h"
#include "platform/native_path.h"
#include "platform/posix_file_system.h"

namespace tarvik::platform {
namespace {

// IN_MODIFY is left out, so a file written in many steps is reported at its close and not at each
// write. IN_ONLYDIR makes the watch fail on a path that is not a folder.
constexpr std::uint32_t kEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE |
                                  IN_DELETE_SELF | IN_ONLYDIR;

class InotifyFolderWatch final : public FolderWatch {
 public:
  // Destroying a joinable std::thread ends the program, and Run uses this object's fields, so the
  // thread is joined first.
  ~InotifyFolderWatch() override { Stop(); }

  bool Start(const std::string& root, Listener listener) override {
    Stop();
    inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (inotify_ < 0 || wake_ < 0) {
      CloseAll();
      return false;
    }
    root_ = WithoutTrailingSeparator(root);
    listener_ = std::move(listener);
    // The first walk runs before the thread exists, so folders_ needs no lock; changes made
    // meanwhile wait in the kernel's queue.
    if (!WatchTree(root_)) {
      CloseAll();
      return false;
    }
    thread_ = std::thread([this] { Run(); });
    return true;
  }

  void Stop() override {
    if (thread_.joinable()) {
      const std::uint64_t one = 1;
      // Wakes poll, which waits without a time limit. The descriptors are closed only after the
      // join, as Run uses them until then. The listener must not call Stop: the thread would join
      // itself.
      [[maybe_unused]] const ssize_t wrote = ::write(wake_, &one, sizeof one);
      thread_.join();
    }
    CloseAll();
  }

 private:
  // Closing the inotify descriptor drops its watches in the kernel too. The -1 left behind lets a
  // second call pass without closing anything.
  void CloseAll() {
    if (inotify_ >= 0) ::close(inotify_);
    if (wake_ >= 0) ::close(wake_);
    inotify_ = wake_ = -1;
    folders_.clear();
  }

  /// Watches `folder` and the folders below it; false when `folder` itself cannot be.
  bool WatchTree(const std::string& folder) {
    // The watch comes before the listing, so a folder made between the two shows up in the
    // listing, as an event, or both. Met twice, it gets the same descriptor from inotify and stops
    // at the check below.
    const int descriptor = ::inotify_add_watch(inotify_, folder.c_str(), kEvents);
    if (descriptor < 0) return false;
    if (folders_.contains(descriptor)) return true;  // watched already: a link loop, or a second link
    folders_[descriptor] = folder;
    for (const DirectoryEntry& entry : fileSystem_.ListDirectory(folder))
      if (entry.Kind == EntryKind::Directory) WatchTree(JoinPath(folder, entry.Name));
    return true;
  }

  void ForgetTree(const std::string& folder) {
    // The separator keeps /maps2 watched when /maps is forgotten. Each removal makes the kernel
    // queue an IN_IGNORED, which Translate skips because the descriptor is no longer in folders_.
    const std::string prefix = WithTrailingSeparator(folder);
    std::erase_if(folders_, [&](const auto& watch) {
      if (watch.second != folder && !watch.second.starts_with(prefix)) return false;
      ::inotify_rm_watch(inotify_, watch.first);
      return true;
    });
  }

  void Run() {
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
      pollfd waits[2] = {{inotify_, POLLIN, 0}, {wake_, POLLIN, 0}};
      if (::poll(waits, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      // Tested before reading, so a stop wins over changes still queued.
      if (waits[1].revents != 0) return;
      const ssize_t got = ::read(inotify_, buffer, sizeof buffer);
      if (got <= 0) continue;
      std::vector<FolderChange> changes = Translate(buffer, static_cast<std::size_t>(got));
      if (!changes.empty()) listener_(std::move(changes));
    }
  }

  /// The changes of one buffer of events; a move out and a move in of one cookie within it
  /// make a rename.
  std::vector<FolderChange> Translate(const char* buffer, std::size_t size) {
    std::vector<FolderChange> changes;
    std::map<std::uint32_t, std::size_t> movedFrom;  // cookie → its change
    for (std::size_t at = 0; at < size;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += sizeof(inotify_event) + event->len;
      // An overflow event carries descriptor -1, so it must be handled before the lookup. Folders
      // made while events were lost have no watch yet, hence the fresh walk.
      if (event->mask & IN_Q_OVERFLOW) {
        ForgetTree(root_);
        WatchTree(root_);
        changes.push_back({FolderChange::Kind::Rescan, root_, {}});
        continue;
      }
      const auto folder = folders_.find(event->wd);
      if (folder == folders_.end()) continue;
      if (event->mask & (IN_DELETE_SELF | IN_IGNORED)) {
        if (event->mask & IN_DELETE_SELF) folders_.erase(folder);
        continue;
      }
      if (event->len == 0) continue;
      const std::string path = JoinPath(folder->second, event->name);
      const bool isFolder = (event->mask & IN_ISDIR) != 0;
      using Kind = FolderChange::Kind;
      if (event->mask & IN_CREATE) {
        // Watched before it is reported, so changes made while the listener walks it are queued as
        // events.
        if (isFolder) WatchTree(path);
        changes.push_back({isFolder ? Kind::FolderAdded : Kind::FileAdded, path, {}});
      } else if (event->mask & IN_CLOSE_WRITE) {
        changes.push_back({Kind::FileChanged, path, {}});
      } else if (event->mask & IN_DELETE) {
        if (isFolder) ForgetTree(path);
        changes.push_back({isFolder ? Kind::FolderRemoved : Kind::FileRemoved, path, {}});
      } else if (event->mask & IN_MOVED_FROM) {
        if (isFolder) ForgetTree(path);
        // An index, since push_back may move the elements.
        movedFrom[event->cookie] = changes.size();
        changes.push_back({isFolder ? Kind::FolderRemoved : Kind::FileRemoved, path, {}});
      } else if (event->mask & IN_MOVED_TO) {
        const auto from = movedFrom.find(event->cookie);
        // With cookie 7, a move out of /maps/a puts FileRemoved at index 0, and the move in of
        // /maps/b turns that entry into FileRenamed from /maps/a to /maps/b. A pair split over two
        // reads stays a FileRemoved and a later FileAdded.
        if (!isFolder && from != movedFrom.end() && changes[from->second].kind == Kind::FileRemoved) {
          changes[from->second] = {Kind::FileRenamed, changes[from->second].path, path};
        } else {
          if (isFolder) WatchTree(path);
          changes.push_back({isFolder ? Kind::FolderAdded : Kind::FileAdded, path, {}});
        }
      }
    }
    return changes;
  }

  PosixFileSystem fileSystem_{ShareModes::kIgnored};
  int inotify_ = -1;
  int wake_ = -1;
  std::string root_;
  Listener listener_;
  std::map<int, std::string> folders_;  ///< watch descriptor → folder; only the watch's thread changes it once running
  std::thread thread_;
};

}  // namespace

std::unique_ptr<FolderWatch> MakeInotifyFolderWatch() { return std::make_unique<InotifyFolderWatch>(); }

}  // namespace tarvik::platform
