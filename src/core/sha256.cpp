#include "core/sha256.h"

// SHA-256 alone, through the functions OpenSSL 3 marks deprecated in favour of EVP: EVP
// reaches the digest through the providers, which bring the whole of libcrypto into every
// start of the command-line programs (see src/core/CMakeLists.txt).
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>

namespace tarvik {

struct Sha256::Context {
  SHA256_CTX state;
};

Sha256::Sha256() : context_(std::make_unique<Context>()) { SHA256_Init(&context_->state); }

Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::Update(std::span<const std::byte> bytes) {
  if (!bytes.empty()) SHA256_Update(&context_->state, bytes.data(), bytes.size());
}

Sha256::Digest Sha256::Finish() {
  Digest digest{};
  SHA256_Final(digest.data(), &context_->state);
  return digest;
}

// Not OpenSSL's one-shot SHA256(), which goes through EVP and its providers.
Sha256::Digest Sha256Of(std::span<const std::byte> bytes) {
  Sha256 hash;
  hash.Update(bytes);
  return hash.Finish();
}

std::string HexOf(const Sha256::Digest& digest) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const std::uint8_t byte : digest) {
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 15]);
  }
  return text;
}

}  // namespace tarvik
