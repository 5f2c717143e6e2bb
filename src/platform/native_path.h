#pragma once

#include <string>
#include <string_view>

namespace tarvik::platform {

/// The one separator of native paths. Every rule the program states for path separators
/// applies to it.
inline constexpr char kPathSeparator = '/';

/// The file-name part of a path: everything after the last separator ("" when the path
/// ends with one; the whole path when it has none).
std::string FileNameOf(std::string_view path);

/// The directory part of a path: everything up to and including the last separator
/// ("" when there is none). DirectoryOf(p) + FileNameOf(p) == p.
std::string DirectoryOf(std::string_view path);

/// The extension of the file name in `path`: from the last dot of the name to its end, dot
/// included (".pud"), or "" when the name has no dot. Dots in folder names do not count.
std::string ExtensionOf(std::string_view path);

/// The folder that holds `path`, without a trailing separator: "/maps" for
/// "/maps/a.pud", "/" for a file in the root, "" for a bare name.
std::string ParentDirOf(std::string_view path);

/// A directory text as the start of a path: a separator is appended unless it already ends
/// with one ("/" stays "/").
std::string WithTrailingSeparator(std::string_view directory);

/// `directory` and `name` joined by exactly one separator.
std::string JoinPath(std::string_view directory, std::string_view name);

/// `path` without trailing separators, except that the root stays "/".
std::string WithoutTrailingSeparator(std::string path);

/// The process's working directory as raw bytes ("/" when it cannot be found).
std::string CurrentDirectory();

}  // namespace tarvik::platform
