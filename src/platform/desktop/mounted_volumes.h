#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvik::platform {
class FileSystem;
}

namespace tarvik::desktop {

/// True for file systems that hold no user files: the kernel's views (proc, sysfs, ...)
/// and memory file systems.
bool IsPseudoFileSystem(std::string_view type);

/// The root folders of the mounted volumes that are valid, ready, real file systems and
/// folders of `fileSystem` (bind-mounted single files are left out), as raw bytes, in mount
/// order, with "/" first where it is no mount point of its own.
std::vector<std::string> MountedVolumeRoots(platform::FileSystem& fileSystem);

/// Of `roots`, the one that holds `path`: the longest that is `path` itself or a folder
/// above it. Empty when none does.
std::string VolumeRootOf(const std::string& path, const std::vector<std::string>& roots);

}  // namespace tarvik::desktop
