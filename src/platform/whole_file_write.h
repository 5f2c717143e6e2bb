#pragma once

#include <sys/types.h>

#include <cstddef>
#include <span>
#include <string>

namespace tarvik::platform {

/// Writes `bytes` as the whole file `path` so that no reader ever finds it half written:
/// a new file as a file without a name (O_TMPFILE) that is linked to `path` once whole; a
/// file that replaces another, or one on a file system without such files, under a
/// temporary name beside `path` that is renamed over it. The file is made with `mode`
/// (less the umask). No fsync: the link or the rename makes the file appear whole or not
/// at all while the system runs, which is what caches and generated pages need. False when
/// it cannot be written, with no temporary file left and any file at `path` as it was;
/// errno then says why (ENOENT: the folder is missing).
bool WriteWholeFile(const std::string& path, std::span<const std::byte> bytes, mode_t mode);

/// Makes `folder` and every missing folder above it with `mode` (less the umask). True
/// when the folder is there afterwards.
bool MakeFolders(const std::string& folder, mode_t mode);

}  // namespace tarvik::platform
