#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarvik::test {

/// A fresh folder under the system's temporary folder, removed with everything in it when
/// the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  /// The path of `name` inside the folder, as a byte string.
  std::string File(const std::string& name) const;
  /// Writes `bytes` to `name` inside the folder and returns its path.
  std::string Write(const std::string& name, const std::vector<std::byte>& bytes) const;

 private:
  std::filesystem::path path_;
};

/// The folder of real maps made by players, or no value when it is absent (the test then
/// skips).
std::optional<std::filesystem::path> RealDataDir();

/// Skips the current test when the real maps are absent; otherwise gives their folder.
#define TARVIK_REQUIRE_REALDATA(var)                                   \
  const auto var##_optional = ::tarvik::test::RealDataDir();           \
  if (!var##_optional) GTEST_SKIP() << "../shared/realdata is absent"; \
  const std::filesystem::path& var = *var##_optional

std::vector<std::byte> ReadFileBytes(const std::filesystem::path& path);

/// `count` bytes that hardly compress, different for every seed: members whose packed size
/// is their size, so that a cut in the middle of an archive falls where the sizes say.
std::vector<std::byte> Noise(std::size_t count, unsigned seed);

}  // namespace tarvik::test
