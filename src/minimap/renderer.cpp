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
// and a unit covers the pixels of the cells under it. The ground of the three pictures is
// drawn in one pass (ground_rows.h), then the units over it. Each block of bytes is checked
// against the file's end once, before the loop that reads it.
#include "minimap/renderer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "core/byte_reader.h"
#include "minimap/ground_rows.h"
#include "minimap/palette.h"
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
  int colourIndex;  ///< UnitColourIndex of type and owner
};

Unit MakeUnit(int x, int y, std::uint8_t type, std::uint8_t owner, std::uint16_t amount) {
  return {x, y, type, owner, amount, UnitColourIndex(type, owner)};
}

std::uint8_t U8At(const std::byte* at) { return std::to_integer<std::uint8_t>(*at); }

/// Which map cell the pixels of a row (or column) show.
class CellScale {
 public:
  explicit CellScale(int side) : side_(side) {}
  int CellAt(int pixel) const { return pixel * side_ / kMinimapSize; }
  /// The first pixel showing `cell` or a later cell; kMinimapSize when none does. Most maps
  /// are 128 cells wide, where that is the cell itself and needs no division.
  int FirstPixelOf(int cell) const {
    return side_ == kMinimapSize ? cell : (cell * kMinimapSize + side_ - 1) / side_;
  }

 private:
  int side_;
};

bool IsOil(std::uint8_t type) {
  return type == kOilPatch || type == kOilPlatforms[0] || type == kOilPlatforms[1];
}

/// The map's terrain words, side × side of them, checked against the file's end.
const std::byte* TerrainWords(const TMinimapRequest& request, const ByteReader& bytes) {
  const auto side = static_cast<std::uint64_t>(request.Dimension);
  return bytes.Bytes(static_cast<std::uint32_t>(request.MapOffset), side * side * 2).data();
}

/// Draws the pictures' ground: the terrain into the terrain picture and the combined one,
/// which the units are drawn over next, and the unit picture's grey.
void DrawGround(const TMinimapRequest& request, const ByteReader& bytes, const CellScale& scale,
                MinimapPictures& pictures) {
  const int side = request.Dimension;
  const std::byte* tiles = TerrainWords(request, bytes);
  const GroundRowDrawer drawer(request.IsScenario, request.Tileset);
  const auto rowsFrom = [&pictures](int v) {
    return PictureRows{pictures.Terrain.Row(v), pictures.Combined.Row(v), pictures.Units.Row(v)};
  };
  if (side == kMinimapSize) return drawer.DrawWholeRows(tiles, kMinimapSize, rowsFrom(0));

  std::array<int, kMinimapSize> columns;
  for (int u = 0; u < kMinimapSize; ++u) columns[u] = scale.CellAt(u);
  for (int v = 0; v < kMinimapSize; ++v) {
    const int row = scale.CellAt(v);
    if (v > 0 && row == scale.CellAt(v - 1)) {  // the cell row repeats
      for (Image* picture : {&pictures.Terrain, &pictures.Combined, &pictures.Units})
        std::copy_n(picture->Row(v - 1), kMinimapSize, picture->Row(v));
    } else {
      drawer.Draw(tiles + 2 * static_cast<std::size_t>(row) * side, columns, rowsFrom(v));
    }
  }
}

/// Counts one unit into the record: its player's units, gold mines and oil with their
/// amounts (`amountFactor` × the record's amount).
void CountUnit(const Unit& unit, std::uint32_t amountFactor, TUserFileInfo& info) {
  if (unit.colourIndex < kNeutralColourIndex) ++info.Players[unit.colourIndex].Units;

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

/// Paints pixels [left, right) of a row in one colour: a two-byte and a one-byte store a
/// pixel, from values held in registers.
void PaintSpan(Rgb* row, int left, int right, PackedColour colour) {
  std::uint16_t firstTwo;
  std::uint8_t third;
  std::memcpy(&firstTwo, &colour, 2);
  std::memcpy(&third, reinterpret_cast<const std::byte*>(&colour) + 2, 1);
  auto* bytes = reinterpret_cast<std::byte*>(row);
  for (int u = left; u < right; ++u) {
    std::memcpy(bytes + 3 * u, &firstTwo, 2);
    std::memcpy(bytes + 3 * u + 2, &third, 1);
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
  const PackedColour packed = Packed(PlayerColour(unit.colourIndex));
  for (int v = top; v < bottom; ++v) {
    PaintSpan(pictures.Units.Row(v), left, right, packed);
    PaintSpan(pictures.Combined.Row(v), left, right, packed);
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
      place(MakeUnit(U8At(record) & 0x7F, U8At(record + 2) & 0x7F, U8At(record + 4),
                     U8At(record + 5), U16At(record + 6)),
            2500);
    }
    return;
  }
  const std::byte* records = bytes.Bytes(offset, kSavegameUnitSlots * kSavegameRecordSize).data();
  for (int slot = 0; slot < kSavegameUnitSlots; ++slot) {
    const std::byte* record = records + static_cast<std::size_t>(slot) * kSavegameRecordSize;
    if (U16At(record + 32) == kEmptySlot) continue;
    place(MakeUnit(U8At(record + 16) & 0x7F, U8At(record + 18) & 0x7F, U8At(record + 31),
                   U8At(record + 36), U16At(record + 122)),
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

  MinimapPictures pictures{Image::ToBeOverwritten(kMinimapSize, kMinimapSize),
                           Image::ToBeOverwritten(kMinimapSize, kMinimapSize),
                           Image::ToBeOverwritten(kMinimapSize, kMinimapSize)};
  DrawGround(request, bytes, scale, pictures);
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
