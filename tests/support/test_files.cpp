/*
 * Gives tests a temporary folder that cleans up after itself, and helpers that write, read and
 * invent file contents. TempDir makes its folder on construction, File and Write resolve names
 * inside it, and the destructor removes the tree.
 */
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace tarvik::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tarvik-test-XXXXXX").string();
  // mkdtemp replaces the X's in place with a unique suffix, so it needs a writable string and the
  // real path is known only afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Files a test made read-only must not keep the folder alive.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::File(const std::string& name) const { return (path_ / name).string(); }

// Replaces a file that exists. A name in a subfolder needs that folder to be there already, since
// the stream creates none.
std::string TempDir::Write(const std::string& name, const std::vector<std::byte>& bytes) const {
  const std::string path = File(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
  return path;
}

std::optional<std::filesystem::path> RealDataDir() {
  const char* configured = std::getenv("TARVIK_REALDATA");
  if (configured == nullptr || *configured == '\0') return std::nullopt;
  std::error_code error;
  const std::filesystem::path dir(configured);
  if (!std::filesystem::is_directory(dir / "wargus", error)) return std::nullopt;
  return std::filesystem::canonical(dir, error);
}

// A file that cannot be opened gives an empty vector, just as an empty file does.
std::vector<std::byte> ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::byte> bytes(chars.size());
  if (!chars.empty()) std::memcpy(bytes.data(), chars.data(), chars.size());  // an empty file has no data()
  return bytes;
}

// The same seed gives the same bytes. The state wraps modulo 2^32, and the top byte is taken
// because the low bits of such a generator repeat after a few steps. Seed 0 gives the state
// 0x3C6EF35F first, so the first byte is 0x3C.
std::vector<std::byte> Noise(std::size_t count, unsigned seed) {
  std::vector<std::byte> bytes(count);
  std::uint32_t state = seed;
  for (std::byte& byte : bytes) {
    state = state * 1664525u + 1013904223u;
    byte = std::byte(static_cast<unsigned char>(state >> 24));
  }
  return bytes;
}

}  // namespace tarvik::test
