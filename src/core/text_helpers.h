#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tarvik {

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
