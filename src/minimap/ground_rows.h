#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "minimap/image.h"

namespace tarvik {

/// Rows of the three minimap pictures that are drawn together, or the first of several
/// rows that follow each other.
struct PictureRows {
  Rgb* terrain;
  Rgb* combined;  ///< gets the terrain too; the units are drawn over it later
  Rgb* units;     ///< gets the unit picture's grey ground
};

namespace detail {

/// What the shuffling drawing looks up, for one tileset: the classes of the 160 quotients
/// a scenario word (folded) can give, two to a byte (the even row of 16 in the low four
/// bits, the odd one in the high four), as five tables of which the first holds rows 0 and
/// 1 and each next one its pair xor the pair before; and each class's red, green and blue.
struct ShuffleTableBytes {
  alignas(16) std::uint8_t classPairSteps[5][16];
  alignas(16) std::uint8_t red[16];
  alignas(16) std::uint8_t green[16];
  alignas(16) std::uint8_t blue[16];
};

/// True when this processor runs AVX2 instructions.
bool ProcessorHasAvx2();

/// `rows` rows of 128 pixels of a scenario's ground from 128 × `rows` contiguous words, into
/// the pictures from their given rows on. Only to be called when ProcessorHasAvx2().
void DrawScenarioRowsWithShuffles(const std::byte* words, int rows,
                                  const ShuffleTableBytes& tables, const PictureRows& out);

}  // namespace detail

/// Draws the ground of the minimap's pictures a row of 128 pixels at a time: in the terrain
/// and the combined picture each pixel the colour of the class of the terrain word it
/// shows, in the unit picture its grey. Made once for one kind of file and tileset; on a
/// processor with AVX2 it draws scenario rows 32 pixels a step with byte shuffles,
/// elsewhere (and for savegames, whose tile numbers need larger tables) one table look-up
/// a pixel. Both ways draw the same pixels.
class GroundRowDrawer {
 public:
  /// Which way to draw: the fastest this processor allows, or the one that runs everywhere
  /// (for tests that hold the two against each other).
  enum class Method { Fastest, Portable };

  GroundRowDrawer(bool isScenario, std::uint8_t tileset, Method method = Method::Fastest);

  /// Draws the row of pixels whose pixel u shows the word at `rowWords + 2 * columns[u]`
  /// into the rows `out` (128 pixels each). The words are little-endian and must all lie
  /// inside the caller's bytes.
  void Draw(const std::byte* rowWords, const std::array<int, 128>& columns,
            const PictureRows& out) const;

  /// Draws `rows` whole rows of a map 128 cells wide at once: rows of words and of pixels
  /// follow each other, pixel u of a row showing word u.
  void DrawWholeRows(const std::byte* words, int rows, const PictureRows& out) const;

  /// True when Draw uses the shuffles.
  bool Shuffles() const { return shuffles_ != nullptr; }

 private:
  bool isScenario_;
  const std::uint32_t* colours_;  ///< packed colour of each TileClassIndex
  const detail::ShuffleTableBytes* shuffles_ = nullptr;
};

}  // namespace tarvik
