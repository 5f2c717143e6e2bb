#include "core/sha256.h"

#include <openssl/evp.h>

#include <new>

namespace tarvik {
namespace {

/// The algorithm, looked up in OpenSSL's providers once and not for every digest.
const EVP_MD* Algorithm() {
  static EVP_MD* const algorithm = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  return algorithm;
}

}  // namespace

void Sha256::FreeContext::operator()(evp_md_ctx_st* context) const { EVP_MD_CTX_free(context); }

// OpenSSL fails here only without memory, or without its default provider: no digest
// could be trusted then, so it is no verdict on a file.
Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
  if (!context_ || Algorithm() == nullptr || EVP_DigestInit_ex(context_.get(), Algorithm(), nullptr) != 1)
    throw std::bad_alloc();
}

Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::Update(std::span<const std::byte> bytes) {
  if (!bytes.empty()) EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size());
}

Sha256::Digest Sha256::Finish() {
  Digest digest{};
  unsigned int size = 0;
  EVP_DigestFinal_ex(context_.get(), digest.data(), &size);
  return digest;
}

Sha256::Digest Sha256Of(std::span<const std::byte> bytes) {
  Sha256::Digest digest{};
  unsigned int size = 0;
  if (Algorithm() == nullptr || EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, Algorithm(), nullptr) != 1)
    throw std::bad_alloc();
  return digest;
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
