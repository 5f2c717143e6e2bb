/*
 * Splits and joins path texts at the separator without asking the file system; only the working
 * directory comes from the kernel. The functions work on bytes and resolve neither "." nor "..",
 * nor do they merge doubled separators.
 */
#include "platform/native_path.h"

#include <unistd.h>

#include <cerrno>

namespace tarvik::platform {

std::string FileNameOf(std::string_view path) {
  const auto last = path.rfind(kPathSeparator);
  return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

std::string DirectoryOf(std::string_view path) {
  const auto last = path.rfind(kPathSeparator);
  return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

std::string ExtensionOf(std::string_view path) {
  // Cutting the folders off first keeps "/a.b/c" from yielding ".b/c"; its result is "".
  const std::string name = FileNameOf(path);
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string ParentDirOf(std::string_view path) {
  const auto last = path.rfind(kPathSeparator);
  if (last == std::string_view::npos) return {};
  // For "/a.pud" the separator is at 0, and cutting there would give "", the answer for a bare
  // name.
  if (last == 0) return std::string(1, kPathSeparator);
  return std::string(path.substr(0, last));
}

std::string WithTrailingSeparator(std::string_view directory) {
  std::string text(directory);
  if (text.empty() || text.back() != kPathSeparator) text.push_back(kPathSeparator);
  return text;
}

std::string JoinPath(std::string_view directory, std::string_view name) {
  return WithTrailingSeparator(directory).append(name);
}

std::string WithoutTrailingSeparator(std::string path) {
  while (path.size() > 1 && path.back() == kPathSeparator) path.pop_back();
  return path;
}

std::string CurrentDirectory() {
  std::string buffer(256, '\0');
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return std::string(1, kPathSeparator);
    // ERANGE means the path did not fit: 256 bytes become 512, then 1024, until it does.
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(buffer.find('\0'));
  return buffer;
}

}  // namespace tarvik::platform
