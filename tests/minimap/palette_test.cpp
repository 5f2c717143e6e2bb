/*
 * Pins down the rules behind the minimap's colours: the class a terrain word falls into, the
 * colour index and size of a unit, and the name given to a colour. Most expectations are written
 * out as literals, so an altered table entry shows up as a failure here. The last test links the
 * parts by collecting the palettes' colours and looking up the name of each.
 */
#include "minimap/palette.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "minimap/terrain_classes.h"

namespace tarvik {
namespace {

// The class hangs on all three inputs: value 16 is light sea in a scenario but a human wall in a
// savegame, and savegame value 1000 changes class between tilesets 0, 1 and 2.
struct TileCase {
  bool isScenario;
  std::uint8_t tileset;
  std::uint16_t value;
  TerrainClass expected;
};

class TileClassTest : public testing::TestWithParam<TileCase> {};

TEST_P(TileClassTest, ReducesATerrainWordToItsClass) {
  const auto& c = GetParam();
  // The tileset is widened to int because a std::uint8_t would be streamed as a character.
  EXPECT_EQ(TileClassOf(c.isScenario, c.tileset, c.value), c.expected)
      << (c.isScenario ? "scenario " : "savegame ") << c.value << " in tileset " << int{c.tileset};
}

constexpr bool kScenario = true;
constexpr bool kSavegame = false;
using TC = TerrainClass;

// Several rows sit on either side of a border: scenario 2559 and 2560, savegame 371 and 372 in
// tileset 0, and savegame 384 and 385.
INSTANTIATE_TEST_SUITE_P(
    Words, TileClassTest,
    testing::Values(TileCase{kScenario, 0, 0, TC::Unclassified}, TileCase{kScenario, 0, 16, TC::LightSea},
                    TileCase{kScenario, 0, 32, TC::DarkSea}, TileCase{kScenario, 0, 160, TC::OrcWall},
                    TileCase{kScenario, 0, 191, TC::HumanWall}, TileCase{kScenario, 0, 208, TC::Unclassified},
                    TileCase{kScenario, 0, 2559, TC::Unclassified},
                    TileCase{kScenario, 0, 2560, TC::LightCoast},  // 160, then 32
                    TileCase{kScenario, 0, 4660, TC::LightCoast},  // 291, then 35
                    TileCase{kScenario, 3, 0xFFFF, TC::Unclassified},
                    TileCase{kSavegame, 0, 385, TC::LightGround}, TileCase{kSavegame, 3, 385, TC::LightGround},
                    TileCase{kSavegame, 0, 384, TC::Unclassified}, TileCase{kSavegame, 2, 384, TC::Unclassified},
                    TileCase{kSavegame, 0, 1000, TC::LightSea}, TileCase{kSavegame, 1, 1000, TC::DarkGround},
                    TileCase{kSavegame, 2, 1000, TC::LightCoast}, TileCase{kSavegame, 3, 1000, TC::LightCoast},
                    TileCase{kSavegame, 0, 16, TC::HumanWall}, TileCase{kSavegame, 1, 34, TC::OrcWall},
                    TileCase{kSavegame, 0, 372, TC::Unclassified}, TileCase{kSavegame, 0, 371, TC::DarkGround},
                    TileCase{kSavegame, 1, 379, TC::Unclassified}, TileCase{kSavegame, 2, 373, TC::Unclassified},
                    TileCase{kSavegame, 3, 383, TC::DarkGround}));

// Types 10 and 86 show the ordinary rule, where the owner is the colour index; owner 15 turns
// neutral even for them.
TEST(UnitColourTest, NeutralBuildingsAndOilPatchesIgnoreTheirOwner) {
  EXPECT_EQ(UnitColourIndex(92, 3), kNeutralColourIndex);
  EXPECT_EQ(UnitColourIndex(93, 0), kOilPatchColourIndex);
  EXPECT_EQ(UnitColourIndex(10, 15), kNeutralColourIndex);
  EXPECT_EQ(UnitColourIndex(10, 7), 7);
  EXPECT_EQ(UnitColourIndex(57, 1), kNeutralColourIndex);
  EXPECT_EQ(UnitColourIndex(100, 1), kNeutralColourIndex);
  EXPECT_EQ(UnitColourIndex(101, 1), kNeutralColourIndex);
  EXPECT_EQ(UnitColourIndex(86, 2), 2);
}

// Size 0 means that no square is drawn. The types are kept as int so that a failure prints a
// number.
TEST(UnitSizeTest, SizesByType) {
  const std::pair<int, int> sizes[] = {{0, 1},  {22, 2}, {34, 0}, {60, 3}, {74, 4},  {101, 4},
                                       {102, 2}, {103, 0}, {104, 0}, {105, 0}, {200, 0}, {255, 0}};
  for (const auto& [type, size] : sizes) EXPECT_EQ(UnitSizeOf(static_cast<std::uint8_t>(type)), size) << type;
}

// Pure black belongs to the oil patch, so the black player has the dark grey 72, 72, 72.
TEST(NameOfColourTest, NamesEveryMinimapColourAndNothingElse) {
  EXPECT_EQ(NameOfColour({0, 0, 0}), "Oil Patch");
  EXPECT_EQ(NameOfColour({0, 128, 0}), "Unknown");
  EXPECT_EQ(NameOfColour({255, 255, 0}), "Neutral Unit");
  EXPECT_EQ(NameOfColour({72, 72, 72}), "Player 6 (Black) Unit");
  EXPECT_EQ(NameOfColour({128, 128, 128}), "Unit Map Background");
  EXPECT_EQ(NameOfColour({40, 40, 32}), "Orc Wall from Swamps");
  EXPECT_EQ(NameOfColour({0, 56, 112}), "Dark Sea from Icelands");
}

// The colours and names are counted apart: two colours sharing a name would leave fewer names than
// colours. One nameless colour would still give 51 names, with "Unknown" among them, hence the
// last check.
TEST(NameOfColourTest, ThePalettesHold51DistinctColoursEachWithItsOwnName) {
  std::set<std::tuple<int, int, int>> colours;
  std::set<std::string_view> names;
  auto add = [&](Rgb colour) {
    colours.insert({colour.r, colour.g, colour.b});
    names.insert(NameOfColour(colour));
  };
  for (std::uint8_t tileset = 0; tileset < 4; ++tileset)
    for (int c = 0; c < kTerrainClassCount; ++c) add(TerrainColour(tileset, static_cast<TerrainClass>(c)));
  for (int i = 0; i < kUnitColourCount; ++i) add(PlayerColour(i));
  add(kUnitLayerBackground);
  EXPECT_EQ(colours.size(), 51u);
  EXPECT_EQ(names.size(), 51u);
  EXPECT_EQ(names.count("Unknown"), 0u);
}

}  // namespace
}  // namespace tarvik
