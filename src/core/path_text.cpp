#include "core/path_text.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace tarvik {

std::string FileNameOf(std::string_view path) {
  const auto last = path.rfind(kPathSeparator);
  return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

std::string DirectoryOf(std::string_view path) {
  const auto last = path.rfind(kPathSeparator);
  return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

std::int32_t FindTag(std::span<const std::byte> block, std::string_view tag) {
  if (block.size() < 4 || tag.size() < 4) return -1;
  const auto* begin = reinterpret_cast<const char*>(block.data());
  const std::string_view haystack(begin, block.size());
  const auto at = haystack.find(tag.substr(0, 4));
  return at == std::string_view::npos ? -1 : static_cast<std::int32_t>(at);
}

std::string IntToText(std::int32_t value) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace tarvik
