/*
 * Small text routines that turn paths, byte blocks and integers into plain results without
 * reporting errors.
 */
#include "core/text_helpers.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/native_path.h"

namespace tarvik {

std::string ShortenPath(std::string_view path, int limit) {
  if (static_cast<std::int64_t>(path.size()) <= limit) return std::string(path);
  const std::string name = platform::FileNameOf(path);
  // The 5 is the length of " ... ": limit 20 and a 7-character name keep 8 characters of
  // directory. Signed arithmetic lets a long name give a negative result instead of wrapping.
  const std::int64_t keep = static_cast<std::int64_t>(limit) - static_cast<std::int64_t>(name.size()) - 5;
  const std::string directory = platform::DirectoryOf(path);
  return (keep > 0 ? directory.substr(0, static_cast<std::size_t>(keep)) : std::string()) + " ... " + name;
}

std::int32_t FindTag(std::span<const std::byte> block, std::string_view tag) {
  // Rules out a tag too short to supply the four bytes compared below.
  if (block.size() < 4 || tag.size() < 4) return -1;
  const auto* begin = reinterpret_cast<const char*>(block.data());
  const std::string_view haystack(begin, block.size());
  const auto at = haystack.find(tag.substr(0, 4));
  return at == std::string_view::npos ? -1 : static_cast<std::int32_t>(at);
}

std::string IntToText(std::int32_t value) {
  char buffer[16];
  // The longest value, -2147483648, takes 11 characters, so the conversion cannot run out of room;
  // no terminator is written, hence the end pointer.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace tarvik
