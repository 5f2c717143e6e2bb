#include "minimap/renderer.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>

#include "minimap/palette.h"
#include "platform/read_error.h"
#include "reference_drawing.h"
#include "samples/map_builder.h"

namespace tarvik {
namespace {

using samples::SavegameBuilder;
using samples::ScenarioBuilder;

constexpr Rgb kGrass{64, 144, 40};  // light grass, Forest
constexpr Rgb kSea{64, 88, 204};    // light sea, Forest
constexpr Rgb kRed{168, 0, 0};
constexpr Rgb kGreen{40, 184, 144};
constexpr Rgb kNeutral{255, 255, 0};
constexpr Rgb kBlack{0, 0, 0};

/// Draws a map built in code, as the reader would ask for it.
struct Drawing {
  TUserFileInfo info;
  MinimapPictures pictures;

  explicit Drawing(const ScenarioBuilder& builder, std::uint8_t dimension, std::uint8_t tileset = 0) {
    const auto bytes = builder.Build();
    TMinimapRequest request{"map.pud", 6790, ScenarioBuilder::ClassicUnitLengthOffset(dimension),
                            dimension, tileset, true, bytes};
    pictures = RenderMinimap(request, info);
  }
  explicit Drawing(const SavegameBuilder& builder, std::uint8_t dimension) {
    const auto bytes = builder.Build();
    TMinimapRequest request{"game.sav", 36816, 289818, dimension, 0, false, bytes};
    pictures = RenderMinimap(request, info);
  }
};

TEST(RendererTest, SmallMapsAreEnlargedByRepeatingCells) {
  ScenarioBuilder small(32);
  small.Tile(1, 0, 0x0010);  // light sea in column 1
  const Drawing drawn32(small, 32);
  for (int u = 0; u < 12; ++u)
    EXPECT_EQ(drawn32.pictures.Terrain.Pixel(u, 3), (u / 4 == 1) ? kSea : kGrass) << u;

  ScenarioBuilder wide(96);
  for (int x = 0; x < 96; x += 2) wide.Tile(x, 0, 0x0010);  // even cells sea, odd grass
  const Drawing drawn96(wide, 96);
  const Rgb expected[] = {kSea, kSea, kGrass, kSea, kGrass, kGrass};  // cells 0, 0, 1, 2, 3, 3
  for (int u = 0; u < 6; ++u) EXPECT_EQ(drawn96.pictures.Terrain.Pixel(u, 0), expected[u]) << u;
  EXPECT_EQ(drawn96.pictures.Terrain.Width(), 128);
}

TEST(RendererTest, GoldMinesAndOilAreCountedWithTheirAmounts) {
  ScenarioBuilder builder(128);
  builder.AddUnit(10, 10, 92, 0, 4)     // gold mine: neutral, 4 × 2500
      .AddUnit(20, 20, 86, 2, 3)        // oil platform of player 3
      .AddUnit(30, 30, 93, 0, 10)       // oil patch
      .AddUnit(40, 40, 2, 0);           // a unit of player 1
  const Drawing drawn(builder, 128);
  const auto& info = drawn.info;
  EXPECT_EQ(info.GoldMines, 1);
  EXPECT_EQ(info.GoldTotal, 10000);
  EXPECT_EQ(info.OilPatches, 2);
  EXPECT_EQ(info.OilTotal, 32500);
  EXPECT_EQ(info.Players[0].Units, 1);
  EXPECT_EQ(info.Players[2].Units, 1);

  const auto& units = drawn.pictures.Units;
  EXPECT_EQ(units.Pixel(10, 10), kNeutral);
  EXPECT_EQ(units.Pixel(22, 22), kGreen);
  EXPECT_EQ(units.Pixel(23, 23), kUnitLayerBackground) << "a platform is 3 × 3";
  EXPECT_EQ(units.Pixel(32, 32), kBlack);
  EXPECT_EQ(drawn.pictures.Combined.Pixel(32, 32), kBlack);
  EXPECT_EQ(drawn.pictures.Combined.Pixel(40, 40), kRed);
  EXPECT_EQ(drawn.pictures.Terrain.Pixel(40, 40), kGrass) << "units never reach the terrain picture";
}

TEST(RendererTest, UnitsWithoutSizeOrOwnerAreCountedAsTheRulesSay) {
  ScenarioBuilder builder(32);
  builder.AddUnit(1, 1, 103, 4)     // no size: counted for player 5, not drawn
      .AddUnit(2, 2, 110, 4)        // no entry: likewise
      .AddUnit(5, 5, 2, 15)         // owner 15: neutral colour, no player
      .AddUnit(130, 0, 2, 1);       // x keeps its low 7 bits: column 2
  const Drawing drawn(builder, 32);
  EXPECT_EQ(drawn.info.Players[4].Units, 2);
  EXPECT_EQ(drawn.info.Players[1].Units, 1);
  int counted = 0;
  for (const auto& player : drawn.info.Players) counted += player.Units;
  EXPECT_EQ(counted, 3);
  const auto& units = drawn.pictures.Units;
  EXPECT_EQ(units.Pixel(1 * 4, 1 * 4), kUnitLayerBackground);
  EXPECT_EQ(units.Pixel(5 * 4, 5 * 4), kNeutral);
  EXPECT_EQ(units.Pixel(2 * 4, 0), PlayerColour(1));
}

TEST(RendererTest, UnitSquaresAreClippedToTheMap) {
  ScenarioBuilder large(128);
  large.AddUnit(126, 0, 74, 0);  // size 4
  const Drawing drawn(large, 128);
  EXPECT_EQ(drawn.pictures.Units.Pixel(126, 0), kRed);
  EXPECT_EQ(drawn.pictures.Units.Pixel(127, 3), kRed);

  ScenarioBuilder small(64);
  small.AddUnit(100, 5, 74, 0);  // wholly outside a 64-cell map
  const Drawing outside(small, 64);
  for (int v = 0; v < 128; ++v)
    for (int u = 0; u < 128; ++u) ASSERT_EQ(outside.pictures.Units.Pixel(u, v), kUnitLayerBackground);
  EXPECT_EQ(outside.info.Players[0].Units, 1);
}

TEST(RendererTest, SavegameWithEmptySlotsOnlyShowsTerrain) {
  const Drawing drawn(SavegameBuilder(64), 64);
  EXPECT_EQ(drawn.pictures.Combined, drawn.pictures.Terrain);
  EXPECT_EQ(drawn.pictures.Units, Image(128, 128, kUnitLayerBackground));
  EXPECT_EQ(drawn.info.GoldMines + drawn.info.OilPatches, 0);
}

TEST(RendererTest, SavegameAmountsCountInHundreds) {
  SavegameBuilder builder(32);
  builder.AddUnit(4, 4, 92, 0, 100).AddUnit(8, 8, 87, 6, 25);
  const Drawing drawn(builder, 32);
  EXPECT_EQ(drawn.info.GoldTotal, 10000);
  EXPECT_EQ(drawn.info.OilTotal, 2500);
  EXPECT_EQ(drawn.info.Players[6].Units, 1);
  EXPECT_EQ(drawn.pictures.Units.Pixel(8 * 4, 8 * 4), PlayerColour(6));
}

TEST(RendererTest, TotalsWrapAroundLikeThirtyTwoBitSums) {
  ScenarioBuilder builder(32);
  for (int i = 0; i < 14; ++i) builder.AddUnit(1, 1, 92, 0, 65535);  // 14 × 163,837,500
  const Drawing drawn(builder, 32);
  EXPECT_EQ(drawn.info.GoldTotal, static_cast<std::int32_t>(14u * 65535u * 2500u));
}

struct ReferenceCase {
  bool isScenario;
  std::uint8_t dimension;  ///< of the built map
  std::uint8_t tileset;
  std::uint8_t drawnSide;  ///< the side the renderer is asked to draw
};

class RendererReferenceTest : public testing::TestWithParam<ReferenceCase> {};

// Random terrain words over their whole range and units of every type, owner and place,
// the map's edges included, drawn by the renderer and by the plain reference drawing.
TEST_P(RendererReferenceTest, DrawsWhatThePlainDrawingDraws) {
  const auto& c = GetParam();
  std::minstd_rand random(c.dimension * 8 + c.tileset);
  const auto below = [&random](int limit) { return static_cast<int>(random() % limit); };

  // Random words in every cell, then `units` units (a savegame holds 600 at most).
  const auto randomMap = [&](auto builder, int units) {
    for (int y = 0; y < c.dimension; ++y)
      for (int x = 0; x < c.dimension; ++x) builder.Tile(x, y, static_cast<std::uint16_t>(random()));
    for (int i = 0; i < units; ++i)
      builder.AddUnit(below(256), below(256), below(112), below(16), below(65536));
    return builder.Build();
  };
  const std::vector<std::byte> bytes = c.isScenario ? randomMap(ScenarioBuilder(c.dimension, c.tileset), 400)
                                                    : randomMap(SavegameBuilder(c.dimension, c.tileset), 600);
  TMinimapRequest request{"map", 6790, ScenarioBuilder::ClassicUnitLengthOffset(c.dimension),
                          c.drawnSide, c.tileset, c.isScenario, {}};
  if (!c.isScenario) request.MapOffset = 36816, request.UnitOffset = 289818;
  request.FileBytes = bytes;

  TUserFileInfo info;
  const MinimapPictures drawn = RenderMinimap(request, info);
  const MinimapPictures reference = fuzz::ReferenceDrawing(request);
  EXPECT_EQ(drawn.Combined, reference.Combined);
  EXPECT_EQ(drawn.Terrain, reference.Terrain);
  EXPECT_EQ(drawn.Units, reference.Units);

  // Counting without drawing counts the same.
  TUserFileInfo counted;
  CountMinimapUnits(request, counted);
  for (std::size_t player = 0; player < info.Players.size(); ++player)
    EXPECT_EQ(counted.Players[player].Units, info.Players[player].Units) << player;
  EXPECT_EQ(std::tie(counted.GoldMines, counted.GoldTotal, counted.OilPatches, counted.OilTotal),
            std::tie(info.GoldMines, info.GoldTotal, info.OilPatches, info.OilTotal));
}

// The four map sides, every tileset, both kinds; 48 and 200 are no valid sides, but the
// renderer draws whatever side it is asked for (from the words of a larger map).
INSTANTIATE_TEST_SUITE_P(
    Maps, RendererReferenceTest,
    testing::Values(ReferenceCase{true, 32, 0, 32}, ReferenceCase{true, 64, 1, 64},
                    ReferenceCase{true, 96, 2, 96}, ReferenceCase{true, 128, 3, 128},
                    ReferenceCase{true, 128, 0, 48}, ReferenceCase{true, 128, 1, 200},
                    ReferenceCase{false, 32, 3, 32}, ReferenceCase{false, 64, 2, 64},
                    ReferenceCase{false, 96, 1, 96}, ReferenceCase{false, 128, 0, 128}),
    [](const testing::TestParamInfo<ReferenceCase>& info) {
      return std::string(info.param.isScenario ? "Scenario" : "Savegame") +
             std::to_string(info.param.drawnSide) + "Tileset" + std::to_string(info.param.tileset);
    });

TEST(RendererTest, BytesThatEndBeforeTheTerrainOrTheUnitsAreAReadError) {
  auto bytes = ScenarioBuilder(32).AddUnit(1, 1, 2, 0).Build();
  bytes.resize(bytes.size() - 1);
  TUserFileInfo info;
  const TMinimapRequest cutUnits{"cut.pud", 6790, 13986, 32, 0, true, bytes};
  EXPECT_THROW(RenderMinimap(cutUnits, info), platform::ReadError);
  EXPECT_THROW(CountMinimapUnits(cutUnits, info), platform::ReadError);

  // Terrain words that run past the end, although the units are in place.
  const TMinimapRequest cutTerrain{"cut.pud", static_cast<std::int32_t>(bytes.size()) - 100, 13986,
                                   32, 0, true, bytes};
  EXPECT_THROW(RenderMinimap(cutTerrain, info), platform::ReadError);
  EXPECT_THROW(CountMinimapUnits(cutTerrain, info), platform::ReadError);
}

}  // namespace
}  // namespace tarvik
