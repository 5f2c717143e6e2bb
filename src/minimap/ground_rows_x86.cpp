// Scenario ground rows with AVX2 byte shuffles, 32 pixels a step. Per step:
//
//  1. the 32 words' quotients by 16, folded as the class table folds them: the low byte of
//     the quotient, less 128 when it is still above 159, so 0..159;
//  2. the class of each quotient from the 160-entry class table, which the shuffles reach
//     as five 16-byte tables of two classes a byte: the quotient's pair of rows picks the
//     table, its low four bits the byte, its row's oddness the half. The five tables are
//     shuffled with the index less 16 × the table's number, which clears every byte whose
//     index went below zero and leaves the larger ones looking up their low four bits; the
//     tables hold the differences (xor) of neighbours, so that what the tables below add
//     cancels out;
//  3. each class's red, green and blue, interleaved into the 96 bytes of 32 RGB pixels.
//
// The functions carry their own target attribute, so the file needs no compiler flags and
// the rest of the program runs on any x86-64; the caller asks ProcessorHasAvx2() first.
// (AVX-512 registers, twice as wide, measured no faster on the machines Tarvik is timed on:
// the lower clock they bring ate the gain.)
#include "minimap/ground_rows.h"

#include "minimap/palette.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include <array>

namespace tarvik::detail {
namespace {

/// Shuffle masks that spread 16 pixels' channel bytes over their 48 RGB bytes: for output
/// register `part` (bytes 16 × part ...) and `channel`, the pixel each byte takes that
/// channel from, or 0x80 (nothing) where the byte holds another channel.
constexpr std::array<std::uint8_t, 32> InterleaveMask(int part, int channel) {
  std::array<std::uint8_t, 32> mask{};
  for (int b = 0; b < 32; ++b) {
    const int byte = 16 * part + b % 16;
    mask[b] = byte % 3 == channel ? static_cast<std::uint8_t>(byte / 3) : 0x80;
  }
  return mask;
}

template <int kPart, int kChannel>
inline constexpr auto kInterleave = InterleaveMask(kPart, kChannel);

__attribute__((target("avx2"))) inline __m256i Load(const std::array<std::uint8_t, 32>& bytes) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes.data()));
}

__attribute__((target("avx2"))) inline __m256i Broadcast(const std::uint8_t (&bytes)[16]) {
  return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(bytes)));
}

struct Registers {
  __m256i pairSteps[5];
  __m256i red, green, blue;
};

/// The folded quotients (step 1) of 32 words.
__attribute__((target("avx2"))) inline __m256i FoldedQuotients(const std::byte* words) {
  const __m256i lowByte = _mm256_set1_epi16(0x00FF);
  const __m256i first = _mm256_and_si256(
      _mm256_srli_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(words)), 4), lowByte);
  const __m256i second = _mm256_and_si256(
      _mm256_srli_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + 32)), 4),
      lowByte);
  // packus interleaves the 128-bit halves; the permutation puts the words back in order.
  const __m256i quotients = _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), 0xD8);
  // Above 159 as a signed comparison: q ≥ 160 exactly when (q ^ 0x80) as signed is ≥ 32.
  const __m256i top = _mm256_set1_epi8(static_cast<char>(0x80));
  const __m256i above = _mm256_cmpgt_epi8(_mm256_xor_si256(quotients, top), _mm256_set1_epi8(31));
  return _mm256_xor_si256(quotients, _mm256_and_si256(above, top));
}

/// The classes (step 2) of 32 folded quotients.
__attribute__((target("avx2"))) inline __m256i Classes(__m256i quotients, const Registers& r) {
  const __m256i lowNibble = _mm256_set1_epi8(0x0F);
  // Index: pair of rows × 16 + column, 0..79.
  const __m256i index =
      _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(quotients, 1), _mm256_set1_epi8(0x70)),
                      _mm256_and_si256(quotients, lowNibble));
  const __m256i sixteen = _mm256_set1_epi8(16);
  __m256i shifted = index;
  __m256i pairs = _mm256_shuffle_epi8(r.pairSteps[0], shifted);
  for (int table = 1; table < 5; ++table) {
    shifted = _mm256_sub_epi8(shifted, sixteen);
    pairs = _mm256_xor_si256(pairs, _mm256_shuffle_epi8(r.pairSteps[table], shifted));
  }
  const __m256i oddRow = _mm256_cmpeq_epi8(_mm256_and_si256(quotients, sixteen), sixteen);
  return _mm256_blendv_epi8(_mm256_and_si256(pairs, lowNibble),
                            _mm256_and_si256(_mm256_srli_epi16(pairs, 4), lowNibble), oddRow);
}

/// One of the three RGB registers (step 3) of 16 pixels in each half.
template <int kPart>
__attribute__((target("avx2"))) inline __m256i Interleaved(__m256i red, __m256i green,
                                                           __m256i blue) {
  return _mm256_or_si256(
      _mm256_or_si256(_mm256_shuffle_epi8(red, Load(kInterleave<kPart, 0>)),
                      _mm256_shuffle_epi8(green, Load(kInterleave<kPart, 1>))),
      _mm256_shuffle_epi8(blue, Load(kInterleave<kPart, 2>)));
}

__attribute__((target("avx2"))) inline void Store(Rgb* row, int byte, __m256i pixels) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(reinterpret_cast<std::uint8_t*>(row) + byte),
                      pixels);
}

}  // namespace

__attribute__((target("avx2"))) void DrawScenarioRowsWithShuffles(const std::byte* words,
                                                                  int rows,
                                                                  const ShuffleTableBytes& tables,
                                                                  const PictureRows& out) {
  const __m256i ground = _mm256_set1_epi8(static_cast<char>(kUnitLayerBackground.r));
  Registers r;
  for (int table = 0; table < 5; ++table)
    r.pairSteps[table] = Broadcast(tables.classPairSteps[table]);
  r.red = Broadcast(tables.red);
  r.green = Broadcast(tables.green);
  r.blue = Broadcast(tables.blue);

  // The rows follow each other in the words and in the pictures alike.
  for (int pixel = 0; pixel < 128 * rows; pixel += 32) {
    const __m256i classes = Classes(FoldedQuotients(words + 2 * pixel), r);
    const __m256i red = _mm256_shuffle_epi8(r.red, classes);
    const __m256i green = _mm256_shuffle_epi8(r.green, classes);
    const __m256i blue = _mm256_shuffle_epi8(r.blue, classes);
    const __m256i part0 = Interleaved<0>(red, green, blue);
    const __m256i part1 = Interleaved<1>(red, green, blue);
    const __m256i part2 = Interleaved<2>(red, green, blue);
    // Each register holds pixels 0-15 in its low half and 16-31 in its high half.
    const __m256i bytes0 = _mm256_permute2x128_si256(part0, part1, 0x20);
    const __m256i bytes32 = _mm256_permute2x128_si256(part2, part0, 0x30);
    const __m256i bytes64 = _mm256_permute2x128_si256(part1, part2, 0x31);
    const int at = 3 * pixel;
    for (Rgb* row : {out.terrain, out.combined}) {
      Store(row, at, bytes0);
      Store(row, at + 32, bytes32);
      Store(row, at + 64, bytes64);
    }
    // The stores of the unit picture's ground fit between the shuffles nearly for nothing.
    Store(out.units, at, ground);
    Store(out.units, at + 32, ground);
    Store(out.units, at + 64, ground);
  }
}

bool ProcessorHasAvx2() {
  static const bool has = [] {
    __builtin_cpu_init();  // in case this runs before the compiler's own start-up code
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}

}  // namespace tarvik::detail

#else  // no AVX2 on other processors

namespace tarvik::detail {
bool ProcessorHasAvx2() { return false; }
void DrawScenarioRowsWithShuffles(const std::byte*, int, const ShuffleTableBytes&,
                                  const PictureRows&) {}
}  // namespace tarvik::detail

#endif
