// The minimap renderer.
//
// Scenario units: at the unit offset a 32-bit byte length N, then N / 8 records of
//     0 x (low 7 bits of the byte)   2 y (likewise)   4 type   5 owner   6 amount (16 bits,
//     in units of 2500 gold or oil)
// Savegame units: 600 records of 132 bytes at the unit offset, of which these bytes count:
//     16 x   18 y   31 type   32 slot mark (16 bits, 65535 = empty)   36 owner
//     122 amount (16 bits, in units of 100)
//
// The pictures are drawn in their final 128 × 128 size in one pass: pixel u of a row or
// column shows map cell u × side / 128, so a smaller map repeats its cells as it is drawn
// and a unit covers the pixels of the cells under it. Each block of bytes is checked
// against the file's end once, before the loop that reads it.
#include "minimap/renderer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "core/byte_reader.h"
#include "minimap/palette.h"
#include "minimap/terrain_classes.h"
#include "platform/read_error.h"

namespace tarvik {
namespace {

constexpr std::uint8_t kGoldMine = 92;
constexpr std::uint8_t kOilPatch = 93;
constexpr std::uint8_t kOilPlatforms[] = {86, 87};
constexpr int kSavegameUnitSlots = 600;
constexpr int kSavegameRecordSize = 132;
constexpr int kScenarioRecordSize = 8;
constexpr std::uint16_t kEmptySlot = 65535;

struct Unit {
  int x, y;
  std::uint8_t type, owner;
  std::uint16_t amount;
};

/// Little-endian 16-bit number at `at`, inside a block already checked.
std::uint16_t U16At(const std::byte* at) {
  return static_cast<std::uint16_t>(std::to_integer<unsigned>(at[0]) |
                                    std::to_integer<unsigned>(at[1]) << 8);
}

std::uint8_t U8At(const std::byte* at) { return std::to_integer<std::uint8_t>(*at); }

/// Which map cell the pixels of a row (or column) show.
class CellScale {
 public:
  explicit CellScale(int side) : side_(side) {}
  int CellAt(int pixel) const { return pixel * side_ / kMinimapSize; }
  /// The first pixel showing `cell` or a later cell; kMinimapSize when none does.
  int FirstPixelOf(int cell) const { return (cell * kMinimapSize + side_ - 1) / side_; }

 private:
  int side_;
};

bool IsOil(std::uint8_t type) {
  return type == kOilPatch || type == kOilPlatforms[0] || type == kOilPlatforms[1];
}

/// A colour as the first three bytes of a 32-bit word, so that a row is written with one
/// four-byte store a pixel, each store's fourth byte overwritten by the next pixel.
using PackedColour = std::uint32_t;

PackedColour Packed(Rgb colour) {
  PackedColour packed = 0;
  std::memcpy(&packed, &colour, sizeof colour);
  return packed;
}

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

/// One row of terrain: the colour of the word of each pixel's cell. With kWholeSide the
/// map is 128 cells wide and pixel u shows cell u.
template <bool kScenario, bool kWholeSide>
void DrawTerrainRow(const std::byte* words, const std::array<int, kMinimapSize>& columns,
                    const PackedColour* colours, Rgb* out) {
  const auto colourAt = [&](int u) {
    const int cell = kWholeSide ? u : columns[u];
    return colours[TileClassIndex(kScenario, U16At(words + 2 * cell))];
  };
  auto* bytes = reinterpret_cast<std::byte*>(out);
#pragma GCC unroll 8
  for (int u = 0; u < kMinimapSize - 1; ++u) {
    const PackedColour colour = colourAt(u);
    std::memcpy(bytes + 3 * u, &colour, 4);
  }
  const PackedColour last = colourAt(kMinimapSize - 1);
  std::memcpy(bytes + 3 * (kMinimapSize - 1), &last, 3);
}

/// The map's terrain words, side × side of them, checked against the file's end.
const std::byte* TerrainWords(const TMinimapRequest& request, const ByteReader& bytes) {
  const auto side = static_cast<std::uint64_t>(request.Dimension);
  return bytes.Bytes(static_cast<std::uint32_t>(request.MapOffset), side * side * 2).data();
}

void DrawTerrain(const TMinimapRequest& request, const ByteReader& bytes, const CellScale& scale,
                 Image& terrain) {
  const int side = request.Dimension;
  const std::byte* tiles = TerrainWords(request, bytes);
  const PackedColour* colours = WordColours(request.IsScenario, request.Tileset);
  std::array<int, kMinimapSize> columns;
  for (int u = 0; u < kMinimapSize; ++u) columns[u] = scale.CellAt(u);
  const auto drawRow = side != kMinimapSize ? (request.IsScenario ? DrawTerrainRow<true, false>
                                                                  : DrawTerrainRow<false, false>)
                                            : (request.IsScenario ? DrawTerrainRow<true, true>
                                                                  : DrawTerrainRow<false, true>);

  for (int v = 0; v < kMinimapSize; ++v) {
    const int row = scale.CellAt(v);
    if (v > 0 && row == scale.CellAt(v - 1))
      std::copy_n(terrain.Row(v - 1), kMinimapSize, terrain.Row(v));  // the cell row repeats
    else
      drawRow(tiles + 2 * static_cast<std::size_t>(row) * side, columns, colours, terrain.Row(v));
  }
}

/// Counts one unit into the record: its player's units, gold mines and oil with their
/// amounts (`amountFactor` × the record's amount).
void CountUnit(const Unit& unit, std::uint32_t amountFactor, TUserFileInfo& info) {
  const int colourIndex = UnitColourIndex(unit.type, unit.owner);
  if (colourIndex < kNeutralColourIndex) ++info.Players[colourIndex].Units;

  // The totals wrap around modulo 2^32, as 32-bit sums do.
  const std::uint32_t held = static_cast<std::uint32_t>(unit.amount) * amountFactor;
  if (unit.type == kGoldMine) {
    ++info.GoldMines;
    info.GoldTotal = static_cast<std::int32_t>(static_cast<std::uint32_t>(info.GoldTotal) + held);
  } else if (IsOil(unit.type)) {
    ++info.OilPatches;
    info.OilTotal = static_cast<std::int32_t>(static_cast<std::uint32_t>(info.OilTotal) + held);
  }
}

/// Draws the pixels of the cells under a unit's square into both unit-bearing pictures;
/// the square is clipped to the map.
void DrawUnit(const Unit& unit, int side, const CellScale& scale, MinimapPictures& pictures) {
  const int size = UnitSizeOf(unit.type);
  if (size == 0 || unit.x >= side || unit.y >= side) return;
  const int left = scale.FirstPixelOf(unit.x);
  const int right = scale.FirstPixelOf(std::min(unit.x + size, side));
  const int top = scale.FirstPixelOf(unit.y);
  const int bottom = scale.FirstPixelOf(std::min(unit.y + size, side));
  const Rgb colour = PlayerColour(UnitColourIndex(unit.type, unit.owner));
  for (int v = top; v < bottom; ++v) {
    std::fill(pictures.Units.Row(v) + left, pictures.Units.Row(v) + right, colour);
    std::fill(pictures.Combined.Row(v) + left, pictures.Combined.Row(v) + right, colour);
  }
}

/// Calls `place(unit, amountFactor)` for every unit of the map, in file order.
template <typename Place>
void ForEachUnit(const TMinimapRequest& request, const ByteReader& bytes, Place place) {
  const auto offset = static_cast<std::uint32_t>(request.UnitOffset);
  if (request.IsScenario) {
    const std::uint32_t length = bytes.U32(offset);
    const std::byte* records = bytes.Bytes(std::uint64_t{offset} + 4, length).data();
    for (std::uint32_t at = 0; at + kScenarioRecordSize <= length; at += kScenarioRecordSize) {
      const std::byte* record = records + at;
      place(Unit{U8At(record) & 0x7F, U8At(record + 2) & 0x7F, U8At(record + 4), U8At(record + 5),
                 U16At(record + 6)},
            2500);
    }
    return;
  }
  const std::byte* records = bytes.Bytes(offset, kSavegameUnitSlots * kSavegameRecordSize).data();
  for (int slot = 0; slot < kSavegameUnitSlots; ++slot) {
    const std::byte* record = records + static_cast<std::size_t>(slot) * kSavegameRecordSize;
    if (U16At(record + 32) == kEmptySlot) continue;
    place(Unit{U8At(record + 16) & 0x7F, U8At(record + 18) & 0x7F, U8At(record + 31),
               U8At(record + 36), U16At(record + 122)},
          100);
  }
}

/// The checks both entry points begin with; zeroes the four map totals.
void BeginCounting(const TMinimapRequest& request, TUserFileInfo& info) {
  if (request.Dimension == 0) throw platform::ReadError::FromErrno(EIO);
  info.GoldMines = info.GoldTotal = info.OilPatches = info.OilTotal = 0;
}

}  // namespace

MinimapPictures RenderMinimap(const TMinimapRequest& request, TUserFileInfo& info) {
  BeginCounting(request, info);
  const ByteReader bytes(request.FileBytes);
  const int side = request.Dimension;
  const CellScale scale(side);

  MinimapPictures pictures{Image(), Image::ToBeOverwritten(kMinimapSize, kMinimapSize),
                           Image(kMinimapSize, kMinimapSize, kUnitLayerBackground)};
  DrawTerrain(request, bytes, scale, pictures.Terrain);
  pictures.Combined = pictures.Terrain;
  ForEachUnit(request, bytes, [&](const Unit& unit, std::uint32_t amountFactor) {
    CountUnit(unit, amountFactor, info);
    DrawUnit(unit, side, scale, pictures);
  });
  return pictures;
}

void CountMinimapUnits(const TMinimapRequest& request, TUserFileInfo& info) {
  BeginCounting(request, info);
  const ByteReader bytes(request.FileBytes);
  TerrainWords(request, bytes);  // a map whose terrain is cut off fails as in the drawing
  ForEachUnit(request, bytes, [&](const Unit& unit, std::uint32_t amountFactor) {
    CountUnit(unit, amountFactor, info);
  });
}

}  // namespace tarvik
