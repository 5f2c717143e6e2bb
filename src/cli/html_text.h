#pragma once

#include <set>
#include <string>
#include <string_view>

namespace tarvik::cli {

/// Appends `bytes` as HTML text, safe inside an element and inside a quoted attribute:
/// & < > " ' as character references, every control character (C0 but tab and line feed,
/// DEL, C1) and every byte that is not part of well-formed UTF-8 as U+FFFD. Paths are the
/// system's bytes and may be any; texts from files are UTF-8 already.
void AppendHtmlText(std::string_view bytes, std::string& out);

/// AppendHtmlText into a new string.
std::string HtmlText(std::string_view bytes);

/// A file name for the gallery's own files of the map at `path`: its base name folded to
/// lowercase ASCII letters, digits, '.', '-' and '_' (every other byte a '_'), at most 40
/// of them, then '-' and the first hex digits of the SHA-256 of the whole path, more of
/// them until the name is in none of `taken`. Never empty, never starting with a dot, the
/// same for the same path and taken names. The name is added to `taken`.
std::string UniqueFileStem(std::string_view path, std::set<std::string>& taken);

}  // namespace tarvik::cli
