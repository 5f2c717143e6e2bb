/*
 * Overrides only the volume roots, handing itself to MountedVolumeRoots to find them.
 */
#include "platform/desktop/desktop_file_system.h"

#include "platform/desktop/mounted_volumes.h"

namespace tarvik::desktop {

std::vector<std::string> DesktopFileSystem::VolumeRoots() { return MountedVolumeRoots(*this); }

}  // namespace tarvik::desktop
