/*
 * Cuts paths apart purely as text at the last separator, without asking the file system, and adds
 * small helpers for labels, tag searches and numbers. The functions share no state, and those that
 * return text return a new string, so the caller's view may end afterwards.
 */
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

std::string ExtensionOf(std::string_view path) {
  // Taking the name first keeps folder dots out: "/v1.2/map" gives "", not ".2/map".
  const std::string name = FileNameOf(path);
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string ParentDirOf(std::string_view path) {
  const auto last = path.rfind(kPathSeparator);
  if (last == std::string_view::npos) return {};
  // Without this case a file in the root would give "", the same as a bare name.
  if (last == 0) return std::string(1, kPathSeparator);
  return std::string(path.substr(0, last));
}

std::string WithTrailingSeparator(std::string_view directory) {
  std::string text(directory);
  if (text.empty() || text.back() != kPathSeparator) text.push_back(kPathSeparator);
  return text;
}

std::string ShortenPath(std::string_view path, int limit) {
  if (static_cast<std::int64_t>(path.size()) <= limit) return std::string(path);
  const std::string name = FileNameOf(path);
  // The 5 is the length of " ... ". "/games/maps/a.pud" with limit 14 keeps 14 - 5 - 5 = 4, giving
  // "/gam ... a.pud".
  const std::int64_t keep = static_cast<std::int64_t>(limit) - static_cast<std::int64_t>(name.size()) - 5;
  const std::string directory = DirectoryOf(path);
  return (keep > 0 ? directory.substr(0, static_cast<std::size_t>(keep)) : std::string()) + " ... " + name;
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
  // to_chars writes no terminating zero, so result.ptr marks the end; the longest text,
  // "-2147483648", takes 11 characters.
  return std::string(buffer, result.ptr);
}

}  // namespace tarvik
