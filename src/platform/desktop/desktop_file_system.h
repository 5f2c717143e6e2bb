#pragma once

#include <string>
#include <vector>

#include "platform/posix_file_system.h"

namespace tarvik::desktop {

/// The file system of this machine as the windows see it: the real one, with the mounted
/// volumes that Qt finds as its drives.
class DesktopFileSystem final : public platform::PosixFileSystem {
 public:
  std::vector<std::string> VolumeRoots() override;
};

}  // namespace tarvik::desktop
