// The minimap renderer.
//
// Scenario units: at the unit offset a 32-bit byte length N, then N / 8 records of
//     0 x (low 7 bits of the byte)   2 y (likewise)   4 type   5 owner   6 amount (16 bits,
//     in units of 2500 gold or oil)
// Savegame units: 600 records of 132 bytes at the unit offset, of which these bytes count:
//     16 x   18 y   31 type   32 slot mark (16 bits, 65535 = empty)   36 owner
//     122 amount (16 bits, in units of 100)
#include "minimap/renderer.h"

#include <cerrno>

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

/// The three layers at one pixel per map cell.
struct Layers {
  Image terrain, units, combined;
};

bool IsOil(std::uint8_t type) {
  return type == kOilPatch || type == kOilPlatforms[0] || type == kOilPlatforms[1];
}

void DrawTerrain(const TMinimapRequest& request, const ByteReader& bytes, Image& terrain) {
  const int side = request.Dimension;
  const auto tiles = bytes.Bytes(static_cast<std::uint32_t>(request.MapOffset),
                                 static_cast<std::uint64_t>(side) * side * 2);
  const ByteReader words(tiles);
  for (int p = 0; p < side * side; ++p) {
    const auto terrainClass = TileClassOf(request.IsScenario, request.Tileset, words.U16(2 * p));
    terrain.SetPixel(p % side, p / side, TerrainColour(request.Tileset, terrainClass));
  }
}

/// Counts one unit and draws its square into both unit-bearing layers.
void PlaceUnit(const Unit& unit, std::uint32_t amountFactor, TUserFileInfo& info, Layers& layers) {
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

  const int size = UnitSizeOf(unit.type);
  const Rgb colour = PlayerColour(colourIndex);
  for (int r = unit.y; r < unit.y + size; ++r)
    for (int k = unit.x; k < unit.x + size; ++k)
      if (layers.units.Contains(k, r)) {
        layers.units.SetPixel(k, r, colour);
        layers.combined.SetPixel(k, r, colour);
      }
}

void DrawScenarioUnits(const TMinimapRequest& request, const ByteReader& bytes,
                       TUserFileInfo& info, Layers& layers) {
  const auto offset = static_cast<std::uint32_t>(request.UnitOffset);
  const std::uint32_t length = bytes.U32(offset);
  const ByteReader records(bytes.Bytes(std::uint64_t{offset} + 4, length));
  for (std::uint32_t at = 0; at + kScenarioRecordSize <= length; at += kScenarioRecordSize) {
    const Unit unit{records.U8(at) & 0x7F, records.U8(at + 2) & 0x7F, records.U8(at + 4),
                    records.U8(at + 5), records.U16(at + 6)};
    PlaceUnit(unit, 2500, info, layers);
  }
}

void DrawSavegameUnits(const TMinimapRequest& request, const ByteReader& bytes,
                       TUserFileInfo& info, Layers& layers) {
  const ByteReader records(bytes.Bytes(static_cast<std::uint32_t>(request.UnitOffset),
                                       kSavegameUnitSlots * kSavegameRecordSize));
  for (int slot = 0; slot < kSavegameUnitSlots; ++slot) {
    const std::uint64_t at = static_cast<std::uint64_t>(slot) * kSavegameRecordSize;
    if (records.U16(at + 32) == kEmptySlot) continue;
    const Unit unit{records.U8(at + 16) & 0x7F, records.U8(at + 18) & 0x7F, records.U8(at + 31),
                    records.U8(at + 36), records.U16(at + 122)};
    PlaceUnit(unit, 100, info, layers);
  }
}

/// Repeats pixels: output pixel (u, v) shows layer pixel (u × side / 128, v × side / 128).
Image Enlarge(const Image& layer) {
  const int side = layer.Width();
  Image picture(kMinimapSize, kMinimapSize);
  for (int v = 0; v < kMinimapSize; ++v)
    for (int u = 0; u < kMinimapSize; ++u)
      picture.SetPixel(u, v, layer.Pixel(u * side / kMinimapSize, v * side / kMinimapSize));
  return picture;
}

}  // namespace

MinimapPictures RenderMinimap(const TMinimapRequest& request, TUserFileInfo& info) {
  const ByteReader bytes(request.FileBytes);
  const int side = request.Dimension;
  if (side == 0) throw platform::ReadError::FromErrno(EIO);

  Layers layers{Image(side, side), Image(side, side, kUnitLayerBackground), Image()};
  info.GoldMines = info.GoldTotal = info.OilPatches = info.OilTotal = 0;

  DrawTerrain(request, bytes, layers.terrain);
  layers.combined = layers.terrain;
  if (request.IsScenario)
    DrawScenarioUnits(request, bytes, info, layers);
  else
    DrawSavegameUnits(request, bytes, info, layers);

  return {Enlarge(layers.combined), Enlarge(layers.terrain), Enlarge(layers.units)};
}

}  // namespace tarvik
