/*
 * Computes SHA-256 over input that arrives in pieces of any length. Update sends whole 64-byte
 * blocks to compression and keeps the remainder in pending_; Finish pads that remainder through
 * Update and reads the digest out of state_. Compression runs on the processor's SHA instructions
 * where they are found and on portable rounds elsewhere, both updating the same eight state words,
 * so the digest does not depend on the route.
 */
#include "core/sha256.h"

#include <algorithm>
#include <bit>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tarvik {
namespace {

// One constant for each round, in round order; the SHA instructions' loop loads them four at a
// time, the portable loop singly.
constexpr std::array<std::uint32_t, 64> kRoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

#if defined(__x86_64__)
/// Compresses `blocks` blocks with the processor's SHA instructions (Intel SHA extensions,
/// found on most x86-64 processors since 2017): some ten times the speed of the portable
/// rounds, which a collection of thousands of maps feels. The round structure is the one
/// of Intel's description of the instructions; ProcessorHasShaExtensions is asked first.
__attribute__((target("sha,sse4.1,ssse3"))) void CompressWithShaExtensions(std::uint32_t* state,
                                                                            const std::uint8_t* data,
                                                                            std::size_t blocks) {
  // Reverses the bytes within each 32-bit word, since the message is big-endian and the load is
  // little-endian.
  const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  // The round instructions want the state as the halves ABEF and CDGH, not in the a to h order of
  // memory, so these four steps regroup it.
  __m128i cdab = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0xB1);
  __m128i efgh = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4)), 0x1B);
  __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
  __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
  for (; blocks > 0; --blocks, data += 64) {
    const __m128i abefBefore = abef, cdghBefore = cdgh;
    // A ring of the latest sixteen schedule words, four to a vector; later words overwrite the
    // oldest.
    __m128i w[4];
#pragma GCC unroll 16
    // Each pass does four rounds, so 16 passes make the 64.
    for (int j = 0; j < 16; ++j) {
      if (j < 4) w[j] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * j)), byteSwap);
      __m128i message =
          _mm_add_epi32(w[j % 4], _mm_loadu_si128(reinterpret_cast<const __m128i*>(kRoundConstants.data() + 4 * j)));
      // Two rounds turn the old ABEF into the new CDGH, so the result goes into the other
      // variable; the second pair of rounds below swaps the roles back.
      cdgh = _mm_sha256rnds2_epu32(cdgh, abef, message);
      if (j >= 3 && j < 15) {
        __m128i& next = w[(j + 1) % 4];
        // Adds the words seven places back: at j = 3, for words 16 to 19, these are words 9 to 12.
        // msg2 then finishes the four words from the latest ones.
        next = _mm_add_epi32(next, _mm_alignr_epi8(w[j % 4], w[(j + 3) % 4], 4));
        next = _mm_sha256msg2_epu32(next, w[j % 4]);
      }
      // The instruction reads only the two low words, so the upper two are moved down for the
      // second pair of rounds.
      message = _mm_shuffle_epi32(message, 0x0E);
      abef = _mm_sha256rnds2_epu32(abef, cdgh, message);
      // Begins the words due three passes later. It must stay below the step that fills next,
      // which still reads this vector unchanged.
      if (j >= 1 && j < 13) w[(j + 3) % 4] = _mm_sha256msg1_epu32(w[(j + 3) % 4], w[j % 4]);
    }
    abef = _mm_add_epi32(abef, abefBefore);
    cdgh = _mm_add_epi32(cdgh, cdghBefore);
  }
  // Undoes the regrouping, so that state is again a to h in memory for the next call or the
  // portable rounds.
  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(feba, dchg, 0xF0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(dchg, feba, 8));
}

// Asks for all three features the compression is built with, as running it without them would stop
// the program on an illegal instruction. The answer is found once and kept.
bool ProcessorHasShaExtensions() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("sha") && __builtin_cpu_supports("sse4.1") && __builtin_cpu_supports("ssse3");
  }();
  return has;
}
#endif

}  // namespace

Sha256::Sha256()
    : state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

void Sha256::Compress(const std::uint8_t* block) {
#if defined(__x86_64__)
  if (ProcessorHasShaExtensions()) {
    CompressWithShaExtensions(state_.data(), block, 1);
    return;
  }
#endif
  std::array<std::uint32_t, 64> w{};
  // Shifts build each word big-endian whatever the host's byte order: 00 00 01 02 becomes 258.
  for (std::size_t i = 0; i < 16; ++i)
    w[i] = std::uint32_t{block[4 * i]} << 24 | std::uint32_t{block[4 * i + 1]} << 16 |
           std::uint32_t{block[4 * i + 2]} << 8 | std::uint32_t{block[4 * i + 3]};
  for (std::size_t i = 16; i < 64; ++i) {
    const std::uint32_t s0 = std::rotr(w[i - 15], 7) ^ std::rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const std::uint32_t s1 = std::rotr(w[i - 2], 17) ^ std::rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  auto [a, b, c, d, e, f, g, h] = state_;
  for (std::size_t i = 0; i < 64; ++i) {
    const std::uint32_t t1 = h + (std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25)) +
                             ((e & f) ^ (~e & g)) + kRoundConstants[i] + w[i];
    const std::uint32_t t2 = (std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22)) +
                             ((a & b) ^ (a & c) ^ (b & c));
    // The order matters: each variable is copied before it is overwritten, and e takes the old d
    // before d changes.
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  const std::array<std::uint32_t, 8> worked = {a, b, c, d, e, f, g, h};
  for (std::size_t i = 0; i < 8; ++i) state_[i] += worked[i];
}

void Sha256::Update(std::span<const std::byte> bytes) {
  totalBytes_ += bytes.size();
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  std::size_t left = bytes.size();
  while (left > 0) {
    // Input may bypass pending_ only while that is empty, or blocks would be hashed out of order.
    // After 100 bytes, 64 are compressed and 36 wait; 30 more fill the block with 28 and leave 2.
    if (pendingSize_ == 0 && left >= 64) {
#if defined(__x86_64__)
      if (ProcessorHasShaExtensions()) {
        const std::size_t blocks = left / 64;
        CompressWithShaExtensions(state_.data(), data, blocks);
        data += blocks * 64;
        left -= blocks * 64;
        continue;
      }
#endif
      Compress(data);
      data += 64;
      left -= 64;
      continue;
    }
    const std::size_t taken = std::min(left, 64 - pendingSize_);
    std::copy_n(data, taken, pending_.begin() + static_cast<std::ptrdiff_t>(pendingSize_));
    pendingSize_ += taken;
    data += taken;
    left -= taken;
    // A full buffer is compressed at once, so pendingSize_ is below 64 whenever Update returns,
    // which Finish relies on.
    if (pendingSize_ == 64) {
      Compress(pending_.data());
      pendingSize_ = 0;
    }
  }
}

Sha256::Digest Sha256::Finish() {
  // A one bit, zeros up to 8 bytes before a block's end, then the length in bits.
  const std::uint64_t bits = totalBytes_ * 8;
  // 72 bytes suffice: the longest padding, at 56 pending bytes, is 64 up to the length field and 8
  // for it.
  std::array<std::byte, 72> padding{};
  padding[0] = std::byte{0x80};
  // Counts the 0x80 byte too. With 3 pending bytes it is 53, and 3 + 53 + 8 = 64; with 60 it is
  // 60, and the padding runs to 128, a second block.
  const std::size_t zeros = (pendingSize_ < 56 ? 56 : 120) - pendingSize_;
  for (std::size_t i = 0; i < 8; ++i) padding[zeros + i] = static_cast<std::byte>(bits >> (56 - 8 * i));
  // Update also adds the padding to totalBytes_, so bits had to be taken before. Nothing is reset
  // afterwards, hence the object is spent.
  Update(std::span(padding).first(zeros + 8));
  Digest digest{};
  // Writes each word's high byte first: digest byte 5 is state_[1] shifted right by 16.
  for (std::size_t i = 0; i < 32; ++i) digest[i] = static_cast<std::uint8_t>(state_[i / 4] >> (24 - 8 * (i % 4)));
  return digest;
}

Sha256::Digest Sha256Of(std::span<const std::byte> bytes) {
  Sha256 hash;
  hash.Update(bytes);
  return hash.Finish();
}

std::string HexOf(const Sha256::Digest& digest) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const std::uint8_t byte : digest) {
    // High half first, so 0x0a gives "0a" and every byte takes two digits.
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 15]);
  }
  return text;
}

}  // namespace tarvik
