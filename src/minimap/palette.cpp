/*
 * Holds the fixed tables behind the minimap's colours and unit squares, and looks them up in both
 * directions. For drawing, a unit's type and owner become a colour index, and the index becomes a
 * colour; terrain goes straight from tileset and class to its colour. For naming, the same tables
 * are searched by colour, so changing an entry changes what is painted and what is recognised
 * together. Everything is constant, so calls share no changing state.
 */
#include "minimap/palette.h"

#include <array>

namespace tarvik {
namespace {

struct NamedColour {
  Rgb colour;
  std::string_view name;
};

using TilesetPalette = std::array<NamedColour, kTerrainClassCount>;

// Class 0 (unclassified) is black everywhere and is named through the oil patch.
constexpr std::array<TilesetPalette, 4> kTerrainPalette = {{
    {{{{0, 0, 0}, "Oil Patch"},
      {{64, 88, 204}, "Light Sea from Forest"},
      {{48, 72, 168}, "Dark Sea from Forest"},
      {{160, 112, 40}, "Light Dirt from Forest"},
      {{136, 88, 32}, "Dark Dirt from Forest"},
      {{64, 144, 40}, "Light Grass from Forest"},
      {{56, 136, 40}, "Dark Grass from Forest"},
      {{40, 96, 56}, "Trees from Forest"},
      {{104, 104, 104}, "Rocks from Forest"},
      {{88, 88, 88}, "Human Wall from Forest"},
      {{64, 64, 64}, "Orc Wall from Forest"}}},
    {{{{0, 0, 0}, "Oil Patch"},
      {{8, 64, 120}, "Light Sea from Icelands"},
      {{0, 56, 112}, "Dark Sea from Icelands"},
      {{48, 88, 152}, "Light Ice from Icelands"},
      {{24, 72, 144}, "Dark Ice from Icelands"},
      {{144, 152, 152}, "Light Snow from Icelands"},
      {{136, 136, 152}, "Dark Snow from Icelands"},
      {{32, 88, 96}, "Trees from Icelands"},
      {{96, 56, 32}, "Rocks from Icelands"},
      {{40, 72, 88}, "Human Wall from Icelands"},
      {{24, 24, 16}, "Orc Wall from Icelands"}}},
    {{{{0, 0, 0}, "Oil Patch"},
      {{24, 56, 64}, "Light Sea from Wastelands"},
      {{24, 48, 56}, "Dark Sea from Wastelands"},
      {{80, 40, 16}, "Light Mud from Wastelands"},
      {{64, 32, 8}, "Dark Mud from Wastelands"},
      {{144, 72, 8}, "Light Dry Mud from Wastelands"},
      {{120, 56, 8}, "Dark Dry Mud from Wastelands"},
      {{72, 64, 0}, "Trees from Wastelands"},
      {{88, 64, 64}, "Rocks from Wastelands"},
      {{144, 136, 128}, "Human Wall from Wastelands"},
      {{24, 16, 16}, "Orc Wall from Wastelands"}}},
    {{{{0, 0, 0}, "Oil Patch"},
      {{32, 56, 8}, "Light Sea from Swamps"},
      {{24, 48, 8}, "Dark Sea from Swamps"},
      {{112, 56, 16}, "Light Mud from Swamps"},
      {{96, 40, 8}, "Dark Mud from Swamps"},
      {{80, 56, 32}, "Light Dry Mud from Swamps"},
      {{72, 48, 24}, "Dark Dry Mud from Swamps"},
      {{128, 96, 64}, "Trees from Swamps"},
      {{80, 80, 72}, "Rocks from Swamps"},
      {{112, 104, 104}, "Human Wall from Swamps"},
      {{40, 40, 32}, "Orc Wall from Swamps"}}},
}};

// The position of an entry is its colour index: 0 to 7 are the owners, then kNeutralColourIndex
// (8) and kOilPatchColourIndex (9). Reordering the rows would repaint units without any compile
// error.
constexpr std::array<NamedColour, kUnitColourCount> kPlayerPalette = {{
    {{168, 0, 0}, "Player 1 (Red) Unit"},
    {{0, 144, 248}, "Player 2 (Blue) Unit"},
    {{40, 184, 144}, "Player 3 (Green) Unit"},
    {{152, 72, 176}, "Player 4 (Violet) Unit"},
    {{248, 144, 16}, "Player 5 (Orange) Unit"},
    {{72, 72, 72}, "Player 6 (Black) Unit"},
    {{255, 255, 255}, "Player 7 (White) Unit"},
    {{240, 216, 0}, "Player 8 (Yellow) Unit"},
    {{255, 255, 0}, "Neutral Unit"},
    {{0, 0, 0}, "Oil Patch"},
}};

// Unit square edges by type, 0..104; types without an entry are not drawn.
constexpr std::array<std::uint8_t, 105> kUnitSizes = [] {
  // The braces zero every entry, so a type that no range below covers, such as 34 or 103, keeps
  // size 0 and is not drawn.
  std::array<std::uint8_t, 105> sizes{};
  // Both ends of a range are included. The table is built during compilation, so a range reaching
  // past 104 fails to compile.
  auto set = [&sizes](int first, int last, std::uint8_t size) {
    for (int type = first; type <= last; ++type) sizes[type] = size;
  };
  set(0, 21, 1), set(23, 25, 1), set(44, 47, 1), set(49, 53, 1), set(55, 55, 1),
      set(57, 57, 1), set(94, 95, 1);
  set(22, 22, 2), set(26, 33, 2), set(35, 35, 2), set(38, 43, 2), set(56, 56, 2),
      set(58, 59, 2), set(64, 65, 2), set(96, 100, 2), set(102, 102, 2);
  set(60, 63, 3), set(66, 73, 3), set(76, 87, 3), set(92, 93, 3);
  set(74, 75, 4), set(88, 91, 4), set(101, 101, 4);
  return sizes;
}();

constexpr std::uint8_t kOilPatch = 93;
constexpr std::uint8_t kGoldMine = 92;

}  // namespace

// The mask keeps the row within 0 to 3, so a tileset byte of 5 reads row 1. The class is not
// masked and must be below kTerrainClassCount.
Rgb TerrainColour(std::uint8_t tileset, TerrainClass terrain) {
  return kTerrainPalette[tileset & 3][static_cast<std::size_t>(terrain)].colour;
}

// The index is used unchecked and must lie in 0 to 9, the range UnitColourIndex returns.
Rgb PlayerColour(int colourIndex) { return kPlayerPalette[colourIndex].colour; }

// The type is judged before the owner: a gold mine (92) held by owner 2 gets index 8, not 2. The
// renderer counts a unit for a player only when its index is below 8, so these types also stay out
// of the players' unit counts.
int UnitColourIndex(std::uint8_t type, std::uint8_t owner) {
  if (type == kOilPatch) return kOilPatchColourIndex;
  if (type == 57 || type == kGoldMine || type == 100 || type == 101) return kNeutralColourIndex;
  return owner <= 7 ? owner : kNeutralColourIndex;
}

// A type byte can reach 255 while the table ends at 104, so larger types give 0.
int UnitSizeOf(std::uint8_t type) { return type < kUnitSizes.size() ? kUnitSizes[type] : 0; }

// The first match wins, with terrain searched before units. The views point at string literals and
// stay valid for the whole run.
std::string_view NameOfColour(Rgb colour) {
  for (const auto& tileset : kTerrainPalette)
    for (const auto& entry : tileset)
      if (entry.colour == colour) return entry.name;
  for (const auto& entry : kPlayerPalette)
    if (entry.colour == colour) return entry.name;
  if (colour == kUnitLayerBackground) return "Unit Map Background";
  return "Unknown";
}

}  // namespace tarvik
