#pragma once

#include <cstdint>
#include <span>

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

/// TileClassOf as one table look-up, for loops over every word of a map: the class of
/// `value` is `TileClassTable(isScenario, tileset)[TileClassIndex(isScenario, value)]`.
std::span<const TerrainClass> TileClassTable(bool isScenario, std::uint8_t tileset);

constexpr unsigned TileClassIndex(bool isScenario, std::uint16_t value) {
  if (isScenario) return value / 16u;  // the scenario table folds the quotients above 159
  return value > 384 ? value % 256u : value;
}

}  // namespace tarvik
