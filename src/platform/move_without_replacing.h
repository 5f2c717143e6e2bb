#pragma once

#include <string>

namespace tarvik::platform {

/// renameat2(2) with RENAME_NOREPLACE: the kernel refuses (EEXIST) when `to` exists, in
/// one step. False with errno set on failure; EINVAL or ENOSYS where the file system or
/// the kernel cannot refuse that way.
bool RenameWithoutReplacing(const std::string& from, const std::string& to);

/// The same for file systems whose rename cannot refuse to replace (NFS, for one): link(2)
/// never replaces, then the old name goes. Should the old name stay, the new one is taken
/// back. Hard links only: no directories, and not on file systems without them.
bool LinkThenUnlink(const std::string& from, const std::string& to);

}  // namespace tarvik::platform
