#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tarvik {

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

/// A path shortened to `limit` characters for a label: the start of its directory, " ... ",
/// and the whole file name. A path that fits is returned whole; a file name too long to
/// leave room for any directory gives " ... " and the name, which may exceed the limit.
std::string ShortenPath(std::string_view path, int limit);

/// The offset of the first occurrence of the four-byte `tag` in `block`, or −1.
/// Start positions 0 through size − 4 are tried.
std::int32_t FindTag(std::span<const std::byte> block, std::string_view tag);

/// Shortest decimal text of a signed 32-bit value, with a leading "-" when negative.
std::string IntToText(std::int32_t value);

}  // namespace tarvik
