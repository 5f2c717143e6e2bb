/*
 * Lists the root folders of mounted volumes and finds the one a path belongs to.
 * MountedVolumeRoots filters Qt's list by state, then by file system type, then by whether the
 * folder can be entered. VolumeRootOf compares text alone, so links and ".." in a path are not
 * resolved.
 */
#include "platform/desktop/mounted_volumes.h"

#include <QFile>
#include <QStorageInfo>

#include <algorithm>
#include <array>

#include "platform/file_system.h"
#include "platform/native_path.h"

namespace tarvik::desktop {
namespace {

bool HoldsPath(const std::string& root, const std::string& path) {
  if (path.compare(0, root.size(), root) != 0) return false;
  // The match must end at a separator: "/mnt/a" holds "/mnt/a/x" but not "/mnt/ab", while "/" ends
  // in one itself. `root` must not be empty, which VolumeRootOf checks before the call.
  return path.size() == root.size() || root.back() == platform::kPathSeparator ||
         path[root.size()] == platform::kPathSeparator;
}

}  // namespace

bool IsPseudoFileSystem(std::string_view type) {
  static constexpr std::array<std::string_view, 24> kPseudo = {
      "autofs",    "binfmt_misc", "bpf",       "cgroup",     "cgroup2",  "configfs",
      "debugfs",   "devpts",      "devtmpfs",  "efivarfs",   "fusectl",  "hugetlbfs",
      "mqueue",    "nsfs",        "proc",      "pstore",     "ramfs",    "rpc_pipefs",
      "securityfs", "selinuxfs",  "sysfs",     "tmpfs",      "tracefs",  "fuse.gvfsd-fuse"};
  for (std::string_view pseudo : kPseudo)
    if (type == pseudo) return true;
  return false;
}

std::vector<std::string> MountedVolumeRoots(platform::FileSystem& fileSystem) {
  std::vector<std::string> roots;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (!volume.isValid() || !volume.isReady()) continue;
    if (IsPseudoFileSystem(volume.fileSystemType().toStdString())) continue;
    // Turns Qt's text back into file name bytes, the form FileSystem takes paths in.
    std::string root = QFile::encodeName(volume.rootPath()).toStdString();
    if (fileSystem.IsEnterableDirectory(root)) roots.push_back(std::move(root));
  }
  // The root of the file tree is always a place to start from, even where it is no mount
  // point of its own (a chroot, some containers).
  if (std::find(roots.begin(), roots.end(), "/") == roots.end()) roots.insert(roots.begin(), "/");
  return roots;
}

std::string VolumeRootOf(const std::string& path, const std::vector<std::string>& roots) {
  // Order does not matter: with "/" and "/home" as roots, "/home/u" gives "/home".
  std::string best;
  for (const std::string& root : roots)
    if (!root.empty() && root.size() > best.size() && HoldsPath(root, path)) best = root;
  return best;
}

}  // namespace tarvik::desktop
