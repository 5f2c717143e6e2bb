#pragma once

#include <cstdint>
#include <string_view>

#include "minimap/image.h"
#include "minimap/terrain_classes.h"

namespace tarvik {

/// The colour of a terrain class in a tileset (0 Forest, 1 Icelands, 2 Wastelands,
/// 3 Swamps). Unclassified terrain is black in all four.
Rgb TerrainColour(std::uint8_t tileset, TerrainClass terrain);

/// Number of unit colours: players 1 to 8, neutral, and the oil patch's black.
inline constexpr int kUnitColourCount = 10;
inline constexpr int kNeutralColourIndex = 8;
inline constexpr int kOilPatchColourIndex = 9;

/// The unit colour of a colour index from UnitColourIndex.
Rgb PlayerColour(int colourIndex);

/// What the unit picture shows where there is no unit.
inline constexpr Rgb kUnitLayerBackground{128, 128, 128};

/// The colour index of a unit: oil patches black, gold mines and the other neutral
/// buildings neutral, every other unit its owner's colour (neutral for owners above 7).
int UnitColourIndex(std::uint8_t type, std::uint8_t owner);

/// Edge, in map cells, of the square drawn for a unit type; 0 means not drawn.
int UnitSizeOf(std::uint8_t type);

/// Names a minimap colour ("Light Sea from Forest", "Player 2 (Blue) Unit", ...). The
/// colours of the minimap are all distinct except black, which is named "Oil Patch".
/// Any colour the minimap never paints gives "Unknown".
std::string_view NameOfColour(Rgb colour);

}  // namespace tarvik
