/*
 * Draws the map at one pixel per cell and scales it up only at the end. The terrain is filled
 * first and copied into the combined layer; units are then painted into the unit layer and over
 * that copy, so the terrain layer stays free of them.
 */
#include "reference_drawing.h"

#include <cerrno>

#include "core/byte_reader.h"
#include "minimap/palette.h"
#include "minimap/terrain_classes.h"
#include "platform/read_error.h"

namespace tarvik::fuzz {
namespace {

struct Layers {
  Image terrain, units, combined;
};

// Cells over the edge are skipped one by one: a unit of size 4 at (31, 31) on a side of 32 leaves
// a single cell. Where units overlap, the one drawn later covers the earlier.
void DrawUnit(int x, int y, std::uint8_t type, std::uint8_t owner, Layers& layers) {
  const int size = UnitSizeOf(type);
  const Rgb colour = PlayerColour(UnitColourIndex(type, owner));
  for (int r = y; r < y + size; ++r)
    for (int k = x; k < x + size; ++k)
      if (layers.units.Contains(k, r)) {
        layers.units.SetPixel(k, r, colour);
        layers.combined.SetPixel(k, r, colour);
      }
}

void DrawUnits(const TMinimapRequest& request, const ByteReader& bytes, Layers& layers) {
  const auto offset = static_cast<std::uint32_t>(request.UnitOffset);
  if (request.IsScenario) {
    // A scenario stores the length in bytes before its 8-byte records. A partial record at the end
    // is ignored: a length of 29 gives three, at 0, 8 and 16. Masking with 0x7F drops the high bit
    // of a position, so 0x85 means cell 5.
    const std::uint32_t length = bytes.U32(offset);
    const ByteReader records(bytes.Bytes(std::uint64_t{offset} + 4, length));
    for (std::uint32_t at = 0; at + 8 <= length; at += 8)
      DrawUnit(records.U8(at) & 0x7F, records.U8(at + 2) & 0x7F, records.U8(at + 4),
               records.U8(at + 5), layers);
    return;
  }
  // A savegame has a fixed table of 600 records of 132 bytes instead of a length; a record with
  // 65535 at offset 32 is passed over.
  const ByteReader records(bytes.Bytes(offset, 600 * 132));
  for (std::uint64_t at = 0; at < 600 * 132; at += 132)
    if (records.U16(at + 32) != 65535)
      DrawUnit(records.U8(at + 16) & 0x7F, records.U8(at + 18) & 0x7F, records.U8(at + 31),
               records.U8(at + 36), layers);
}

// Picks the nearest source cell by truncating division: at side 96, columns 4 and 5 both show cell
// 3, while column 3 alone shows cell 2.
Image Enlarge(const Image& layer) {
  const int side = layer.Width();
  Image picture(kMinimapSize, kMinimapSize);
  for (int v = 0; v < kMinimapSize; ++v)
    for (int u = 0; u < kMinimapSize; ++u)
      picture.SetPixel(u, v, layer.Pixel(u * side / kMinimapSize, v * side / kMinimapSize));
  return picture;
}

}  // namespace

MinimapPictures ReferenceDrawing(const TMinimapRequest& request) {
  const ByteReader bytes(request.FileBytes);
  const int side = request.Dimension;
  // Without any cell there is nothing for Enlarge to look up.
  if (side == 0) throw platform::ReadError::FromErrno(EIO);

  Layers layers{Image(side, side), Image(side, side, kUnitLayerBackground), Image()};
  const ByteReader words(bytes.Bytes(static_cast<std::uint32_t>(request.MapOffset),
                                     static_cast<std::uint64_t>(side) * side * 2));
  // Cells lie row by row, two bytes each: at side 32, cell 33 is read at byte 66 and drawn in
  // column 1 of row 1.
  for (int p = 0; p < side * side; ++p) {
    const TerrainClass terrain = TileClassOf(request.IsScenario, request.Tileset, words.U16(2 * p));
    layers.terrain.SetPixel(p % side, p / side, TerrainColour(request.Tileset, terrain));
  }
  layers.combined = layers.terrain;
  DrawUnits(request, bytes, layers);
  return {Enlarge(layers.combined), Enlarge(layers.terrain), Enlarge(layers.units)};
}

}  // namespace tarvik::fuzz
