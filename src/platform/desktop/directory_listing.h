#pragma once

#include <string>
#include <vector>

namespace tarvik::desktop {

/// What a folder entry is, as the file controls need to know it. Symbolic links count as
/// what they point to.
enum class EntryKind { File, Directory, Other };

/// One entry of a folder; the name is the raw bytes the kernel gives, never re-encoded.
struct DirectoryEntry {
  std::string Name;
  EntryKind Kind = EntryKind::Other;
};

/// The entries of `directory` in the kernel's order, without "." and "..". A folder that
/// cannot be read gives no entries.
std::vector<DirectoryEntry> ListDirectory(const std::string& directory);

/// True when `path` names a folder that can be entered.
bool IsEnterableDirectory(const std::string& path);

/// The process's working directory as raw bytes ("/" when it cannot be found).
std::string CurrentDirectory();

/// `directory` and `name` joined by exactly one separator.
std::string JoinPath(const std::string& directory, const std::string& name);

/// `path` without trailing separators, except that the root stays "/".
std::string WithoutTrailingSeparator(std::string path);

}  // namespace tarvik::desktop
