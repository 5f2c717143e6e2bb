#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tarvik {

/// SHA-256 (FIPS 180-4), fed piece by piece: what two files share is found by comparing
/// digests, never their bytes.
class Sha256 {
 public:
  using Digest = std::array<std::uint8_t, 32>;

  Sha256();
  void Update(std::span<const std::byte> bytes);
  /// The digest of everything fed; the object is spent afterwards.
  Digest Finish();

 private:
  void Compress(const std::uint8_t* block);

  std::array<std::uint32_t, 8> state_;
  std::array<std::uint8_t, 64> pending_{};
  std::size_t pendingSize_ = 0;
  std::uint64_t totalBytes_ = 0;
};

/// The digest of `bytes` in one go.
Sha256::Digest Sha256Of(std::span<const std::byte> bytes);

/// The digest as 64 lowercase hex digits.
std::string HexOf(const Sha256::Digest& digest);

}  // namespace tarvik
