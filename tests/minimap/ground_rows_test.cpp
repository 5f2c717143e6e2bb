#include "minimap/ground_rows.h"

#include <gtest/gtest.h>

#include <vector>

#include "minimap/palette.h"
#include "minimap/terrain_classes.h"

namespace tarvik {
namespace {

/// Every 16-bit word once, little-endian, in 512 rows of 128.
std::vector<std::byte> EveryWord() {
  std::vector<std::byte> bytes(2 * 65536);
  for (unsigned word = 0; word < 65536; ++word) {
    bytes[2 * word] = static_cast<std::byte>(word & 0xFF);
    bytes[2 * word + 1] = static_cast<std::byte>(word >> 8);
  }
  return bytes;
}

struct Way {
  bool isScenario;
  GroundRowDrawer::Method method;
};

class GroundRowDrawerTest : public testing::TestWithParam<Way> {};

// Each way of drawing gives every word of every tileset the colour of its class, whole rows
// at once and one row through a column map, in the terrain and the combined picture alike,
// and the unit picture its grey.
TEST_P(GroundRowDrawerTest, EveryWordGetsTheColourOfItsClass) {
  const auto [isScenario, method] = GetParam();
  const std::vector<std::byte> words = EveryWord();
  constexpr int kRows = 65536 / 128;
  for (std::uint8_t tileset = 0; tileset < 4; ++tileset) {
    const GroundRowDrawer drawer(isScenario, tileset, method);
    if (method == GroundRowDrawer::Method::Fastest && isScenario) {
      EXPECT_EQ(drawer.Shuffles(), detail::ProcessorHasAvx2());
    }

    std::vector<Rgb> terrain(65536), combined(65536), units(65536);
    drawer.DrawWholeRows(words.data(), kRows, {terrain.data(), combined.data(), units.data()});
    for (unsigned word = 0; word < 65536; ++word) {
      const Rgb expected = TerrainColour(tileset, TileClassOf(isScenario, tileset, word));
      ASSERT_EQ(terrain[word], expected) << "tileset " << int{tileset} << " word " << word;
      ASSERT_EQ(combined[word], expected) << "tileset " << int{tileset} << " word " << word;
      ASSERT_EQ(units[word], kUnitLayerBackground) << word;
    }

    // Through columns: pixel u shows word 511 × u + 7 of the whole range, out of order.
    std::array<int, 128> columns;
    for (int u = 0; u < 128; ++u) columns[u] = (511 * u + 7) % 65536;
    std::vector<Rgb> row(128), combinedRow(128), unitsRow(128);
    drawer.Draw(words.data(), columns, {row.data(), combinedRow.data(), unitsRow.data()});
    for (int u = 0; u < 128; ++u) {
      const auto word = static_cast<std::uint16_t>(columns[u]);
      EXPECT_EQ(row[u], TerrainColour(tileset, TileClassOf(isScenario, tileset, word))) << u;
      EXPECT_EQ(combinedRow[u], row[u]) << u;
      EXPECT_EQ(unitsRow[u], kUnitLayerBackground) << u;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, GroundRowDrawerTest,
    testing::Values(Way{true, GroundRowDrawer::Method::Fastest},
                    Way{true, GroundRowDrawer::Method::Portable},
                    Way{false, GroundRowDrawer::Method::Fastest},
                    Way{false, GroundRowDrawer::Method::Portable}),
    [](const testing::TestParamInfo<Way>& info) {
      return std::string(info.param.isScenario ? "Scenario" : "Savegame") +
             (info.param.method == GroundRowDrawer::Method::Fastest ? "Fastest" : "Portable");
    });

}  // namespace
}  // namespace tarvik
