#pragma once

#include <string>

namespace tarvik::platform {

/// Puts the names in `folder` on the device (fsync(2) of the folder), so that a name given,
/// changed or taken away there survives a power cut. A folder that cannot be synced is no
/// failure: some file systems refuse it, and the change itself is done.
void SyncFolderNames(const std::string& folder);

/// The same for the folder that holds `path` (the working directory for a bare name).
void SyncFolderHolding(const std::string& path);

}  // namespace tarvik::platform
