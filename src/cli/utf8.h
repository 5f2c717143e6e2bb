#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvik::cli {

/// The length of the well-formed UTF-8 sequence that starts at `at` (1 to 4), or 0 when
/// the bytes there are no such sequence: a stray continuation byte, a cut-off or overlong
/// sequence, a surrogate, or a code point above U+10FFFF.
std::size_t Utf8SequenceLengthAt(std::string_view text, std::size_t at);

/// True when all of `text` is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

/// The system's bytes (a path, an error text of the system) as UTF-8: well-formed sequences
/// kept, each other byte U+FFFD. `exact` tells whether nothing was replaced.
std::string Utf8OfBytes(std::string_view bytes, bool& exact);

/// The bytes as lower-case hex digits, two a byte.
std::string HexOfBytes(std::string_view bytes);

}  // namespace tarvik::cli
