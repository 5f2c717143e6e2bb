/*
 * Turns rows of map words into terrain pixels, either by one table look-up a pixel or by handing
 * them to the AVX2 shuffles, and fills the combined and unit rows alongside. The constructor
 * settles the way once: a non-null shuffles_ sends both drawing methods to the shuffles, otherwise
 * colours_ serves the look-ups. Both pointers lead into function-local statics built on first use,
 * so drawers share them and own nothing.
 */
#include "minimap/ground_rows.h"

#include <cstring>
#include <vector>

#include "core/byte_reader.h"
#include "minimap/palette.h"
#include "minimap/terrain_classes.h"

namespace tarvik {
namespace {

constexpr int kRowPixels = 128;

/// The colour of every terrain word of one kind and tileset, indexed by TileClassIndex:
/// one look-up a cell. Made on the first drawing that needs it and kept for the program's
/// life.
template <bool kScenario, std::uint8_t kTileset>
const PackedColour* WordColours() {
  static const auto table = [] {
    const auto classes = TileClassTable(kScenario, kTileset);
    std::array<PackedColour, kTerrainClassCount> colours;
    for (int c = 0; c < kTerrainClassCount; ++c)
      colours[c] = Packed(TerrainColour(kTileset, static_cast<TerrainClass>(c)));
    std::vector<PackedColour> table(classes.size());
    for (std::size_t i = 0; i < classes.size(); ++i)
      table[i] = colours[static_cast<std::size_t>(classes[i])];
    return table;
  }();
  return table.data();
}

// Turns the run-time pair into template arguments, so that each of the eight tables has its own
// static. Only the low two bits of the tileset count: a scenario with tileset 6 gives 2 + 4 = 6
// and shares the table of tileset 2.
const PackedColour* WordColours(bool isScenario, std::uint8_t tileset) {
  switch ((tileset & 3) + (isScenario ? 4 : 0)) {
    case 0: return WordColours<false, 0>();
    case 1: return WordColours<false, 1>();
    case 2: return WordColours<false, 2>();
    case 3: return WordColours<false, 3>();
    case 4: return WordColours<true, 0>();
    case 5: return WordColours<true, 1>();
    case 6: return WordColours<true, 2>();
    default: return WordColours<true, 3>();
  }
}

/// The shuffling drawing's tables of a tileset, made once.
template <std::uint8_t kTileset>
const detail::ShuffleTableBytes& ShuffleTables() {
  static const auto tables = [] {
    detail::ShuffleTableBytes bytes{};
    // Below 160 the quotient is its own index into the scenario class table.
    const auto classes = TileClassTable(true, kTileset);
    std::uint8_t pairs[5][16] = {};
    // Quotient 37 is row 2, column 5, so its class goes into the low half of pairs[1][5]; quotient
    // 53, one row further, fills the high half. The halves stay apart only while a class fits in
    // four bits.
    for (int quotient = 0; quotient < 160; ++quotient) {
      const auto terrainClass = static_cast<std::uint8_t>(classes[quotient]);
      const int row = quotient / 16, column = quotient % 16;
      pairs[row / 2][column] |= row % 2 ? terrainClass << 4 : terrainClass;
    }
    // Pair index 21 (pair 1, column 5) reads pairs[0][5] from table 0 and pairs[1][5] ^
    // pairs[0][5] from table 1; their xor leaves pairs[1][5], and the later tables give zero.
    for (int table = 0; table < 5; ++table)
      for (int column = 0; column < 16; ++column)
        bytes.classPairSteps[table][column] =
            table == 0 ? pairs[0][column] : pairs[table][column] ^ pairs[table - 1][column];
    for (int c = 0; c < kTerrainClassCount; ++c) {
      const Rgb colour = TerrainColour(kTileset, static_cast<TerrainClass>(c));
      bytes.red[c] = colour.r, bytes.green[c] = colour.g, bytes.blue[c] = colour.b;
    }
    return bytes;
  }();
  return tables;
}

const detail::ShuffleTableBytes& ShuffleTables(std::uint8_t tileset) {
  switch (tileset & 3) {
    case 0: return ShuffleTables<0>();
    case 1: return ShuffleTables<1>();
    case 2: return ShuffleTables<2>();
    default: return ShuffleTables<3>();
  }
}

/// One row by table look-up. With kWholeSide pixel u shows word u, else word columns[u].
template <bool kScenario, bool kWholeSide>
void DrawRowByLookUp(const std::byte* words, const std::array<int, kRowPixels>* columns,
                     const PackedColour* colours, Rgb* out) {
  const auto colourAt = [&](int u) {
    const int cell = kWholeSide ? u : (*columns)[u];
    return colours[TileClassIndex(kScenario, U16At(words + 2 * cell))];
  };
  // Four bytes are stored a pixel but the next pixel starts three further on, so each store
  // overwrites the spare byte of the one before. This needs ascending order.
  auto* bytes = reinterpret_cast<std::byte*>(out);
#pragma GCC unroll 8
  for (int u = 0; u < kRowPixels - 1; ++u) {
    const PackedColour colour = colourAt(u);
    std::memcpy(bytes + 3 * u, &colour, 4);
  }
  // The last pixel stores three bytes, since a fourth would land beyond the row.
  const PackedColour last = colourAt(kRowPixels - 1);
  std::memcpy(bytes + 3 * (kRowPixels - 1), &last, 3);
}

static_assert(kUnitLayerBackground.r == kUnitLayerBackground.g &&
                  kUnitLayerBackground.g == kUnitLayerBackground.b,
              "the unit picture's ground is set byte by byte");

/// After the terrain rows: the same pixels into the combined picture, the grey into the
/// unit picture.
void CopyAndClear(const PictureRows& out, int rows) {
  const std::size_t bytes = static_cast<std::size_t>(rows) * kRowPixels * sizeof(Rgb);
  std::memcpy(out.combined, out.terrain, bytes);
  std::memset(out.units, kUnitLayerBackground.r, bytes);
}

}  // namespace

GroundRowDrawer::GroundRowDrawer(bool isScenario, std::uint8_t tileset, Method method)
    : isScenario_(isScenario), colours_(WordColours(isScenario, tileset)) {
  // Savegames keep shuffles_ null, since the shuffle tables hold scenario classes only.
  if (isScenario && method == Method::Fastest && detail::ProcessorHasAvx2())
    shuffles_ = &ShuffleTables(tileset);
}

void GroundRowDrawer::Draw(const std::byte* rowWords, const std::array<int, 128>& columns,
                            const PictureRows& out) const {
  if (shuffles_) {
    // The shuffles read 128 words in a row: gather the ones the pixels show first.
    alignas(32) std::byte shown[2 * kRowPixels];
    for (int u = 0; u < kRowPixels; ++u) std::memcpy(shown + 2 * u, rowWords + 2 * columns[u], 2);
    // The shuffles fill all three pictures themselves, so CopyAndClear is skipped.
    return detail::DrawScenarioRowsWithShuffles(shown, 1, *shuffles_, out);
  }
  isScenario_ ? DrawRowByLookUp<true, false>(rowWords, &columns, colours_, out.terrain)
              : DrawRowByLookUp<false, false>(rowWords, &columns, colours_, out.terrain);
  CopyAndClear(out, 1);
}

void GroundRowDrawer::DrawWholeRows(const std::byte* words, int rows,
                                     const PictureRows& out) const {
  if (shuffles_) return detail::DrawScenarioRowsWithShuffles(words, rows, *shuffles_, out);
  for (int row = 0; row < rows; ++row) {
    // Row 2 starts at word 256: 512 bytes into the words, but 256 whole pixels into the terrain
    // picture, as that pointer steps by Rgb.
    const std::size_t word = static_cast<std::size_t>(row) * kRowPixels;
    isScenario_ ? DrawRowByLookUp<true, true>(words + 2 * word, nullptr, colours_, out.terrain + word)
                : DrawRowByLookUp<false, true>(words + 2 * word, nullptr, colours_, out.terrain + word);
  }
  CopyAndClear(out, rows);
}

}  // namespace tarvik
