#pragma once

#include <set>
#include <string>

#include "platform/memory_file_system.h"

namespace tarvik::fuzz {

/// The folder whose rows the cache fuzzer loads, always the same files made in the same
/// order (the in-memory file system numbers their inodes and times as they come, so a
/// cache written for it fits it again): maps, a copy, a damaged one, a saved game, and an
/// archive with a map inside.
inline constexpr const char* kCacheFuzzRoot = "/maps";
void FillCacheFuzzFolder(platform::MemoryFileSystem& fileSystem);

/// The paths of the rows the folder gives, members of the archive among them.
std::set<std::string> CacheFuzzFolderRows();

}  // namespace tarvik::fuzz
