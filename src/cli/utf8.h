#pragma once

#include <cstddef>
#include <string_view>

namespace tarvik::cli {

/// The length of the well-formed UTF-8 sequence that starts at `at` (1 to 4), or 0 when
/// the bytes there are no such sequence: a stray continuation byte, a cut-off or overlong
/// sequence, a surrogate, or a code point above U+10FFFF.
std::size_t Utf8SequenceLengthAt(std::string_view text, std::size_t at);

/// True when all of `text` is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

}  // namespace tarvik::cli
