#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace tarvik {

/// SHA-256 (FIPS 180-4), fed piece by piece: what two files share is found by comparing
/// digests, never their bytes. OpenSSL's libcrypto computes it, with the processor's SHA
/// instructions where it has them.
class Sha256 {
 public:
  using Digest = std::array<std::uint8_t, 32>;

  Sha256();
  ~Sha256();
  Sha256(Sha256&&) noexcept;
  Sha256& operator=(Sha256&&) noexcept;

  void Update(std::span<const std::byte> bytes);
  /// The digest of everything fed; the object is spent afterwards.
  Digest Finish();

 private:
  struct Context;  // OpenSSL's, kept out of the headers that include this one
  std::unique_ptr<Context> context_;
};

/// The digest of `bytes` in one go.
Sha256::Digest Sha256Of(std::span<const std::byte> bytes);

/// The digest as 64 lowercase hex digits.
std::string HexOf(const Sha256::Digest& digest);

}  // namespace tarvik
