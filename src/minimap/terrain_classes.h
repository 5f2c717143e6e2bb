#pragma once

#include <cstdint>

namespace tarvik {

/// The eleven kinds of terrain the minimap tells apart.
enum class TerrainClass : std::uint8_t {
  Unclassified = 0,  ///< drawn black
  LightSea,
  DarkSea,
  LightCoast,   ///< light dirt, ice or mud
  DarkCoast,
  LightGround,  ///< light grass, snow or dry mud
  DarkGround,
  Trees,
  Rocks,
  HumanWall,
  OrcWall,
};

inline constexpr int kTerrainClassCount = 11;

/// The class of one terrain word of a scenario (a tile code) or a savegame (a tile number
/// of `tileset`, 0..3). Every word has a class.
TerrainClass TileClassOf(bool isScenario, std::uint8_t tileset, std::uint16_t value);

}  // namespace tarvik
