#include "seed_maps.h"

#include <cstdint>

#include "samples/map_builder.h"

namespace tarvik::fuzz {
namespace {

using samples::SavegameBuilder;
using samples::ScenarioBuilder;

constexpr std::uint8_t kSides[] = {32, 64, 96, 128};
constexpr const char* kEras[] = {"forest", "icelands", "wastelands", "swamps"};
constexpr std::uint8_t kGoldMine = 92, kOilPatch = 93, kOilPlatforms[] = {86, 87};
constexpr std::uint8_t kOtherNeutrals[] = {57, 100, 101};  // drawn neutral whoever owns them
// A 1-, a 2- and a 4-cell unit, and a type that is never drawn.
constexpr std::uint8_t kFootman = 0, kFarm = 58, kTownHall = 88, kUndrawn = 200;

std::string SideName(std::uint8_t side) { return std::to_string(side); }

/// One tile of every scenario tile code row, and codes past the table that wrap around.
void VaryScenarioTiles(ScenarioBuilder& map, int side) {
  for (int i = 0; i < side; ++i) map.Tile(i, i, static_cast<std::uint16_t>(i * 16 * 7 + i % 16));
  map.Tile(side - 1, 0, 0xFFFF).Tile(0, side - 1, 0xA010);
}

/// Tile numbers across the savegame tables and beyond their end.
void VarySavegameTiles(SavegameBuilder& game, int side) {
  for (int i = 0; i < side; ++i) game.Tile(i, i, static_cast<std::uint16_t>(i * 13 % 400));
  game.Tile(side - 1, 0, 0xFFFF).Tile(0, side - 1, 385);
}

/// Units of owners 0..8 and beyond in every size, the counted and the other neutral units,
/// one on the far edge so that its square is clipped, and one whose position has the high
/// bit set.
template <typename Builder>
void AddVariedUnits(Builder& map, int side, std::uint16_t amount) {
  constexpr std::uint8_t kTypes[] = {kFootman, kFarm, kTownHall, kUndrawn};
  for (std::uint8_t owner = 0; owner <= 9; ++owner)
    map.AddUnit(owner * 5, 1, kTypes[owner % 4], owner == 9 ? 15 : owner);
  map.AddUnit(4, 8, kGoldMine, 15, amount);
  map.AddUnit(8, 8, kOilPatch, 15, amount);
  map.AddUnit(12, 8, kOilPlatforms[0], 1, amount);
  map.AddUnit(16, 8, kOilPlatforms[1], 2, amount);
  for (const std::uint8_t type : kOtherNeutrals) map.AddUnit(type % 32, 12, type, 5);
  map.AddUnit(side - 1, side - 1, kTownHall, 3);
  map.AddUnit(0x80 | 5, 20, kFootman, 4);
}

ScenarioBuilder FullScenario(std::uint8_t side, std::uint8_t tileset) {
  ScenarioBuilder map(side, tileset);
  VaryScenarioTiles(map, side);
  AddVariedUnits(map, side, 0xFFFF);
  map.Owner(7, 200);  // stored as 2
  return map;
}

SavegameBuilder FullSavegame(std::uint8_t side, std::uint8_t tileset) {
  SavegameBuilder game(side, tileset);
  VarySavegameTiles(game, side);
  AddVariedUnits(game, side, 0xFFFF);
  for (int player = 0; player < 8; ++player)
    game.Owner(player, static_cast<std::uint8_t>(player)).Resources(player, -1, 1 << 30, player);
  return game;
}

std::vector<std::byte> Resized(std::vector<std::byte> bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

/// Overwrites the first "SIDE" with another tag, so that no player section is found.
std::vector<std::byte> WithoutSideTag(std::vector<std::byte> bytes) {
  bytes.at(6614 + 3) = std::byte{'X'};
  return bytes;
}

void AddKindsAndEras(std::vector<SeedMap>& seeds) {
  for (const std::uint8_t side : kSides)
    for (std::uint8_t tileset = 0; tileset < 4; ++tileset) {
      const std::string suffix = SideName(side) + "-" + kEras[tileset];
      seeds.push_back({"scenario-" + suffix + ".pud", FullScenario(side, tileset).Build()});
      seeds.push_back({"savegame-" + suffix + ".sav", FullSavegame(side, tileset).Build()});
    }
}

void AddScenarioVariants(std::vector<SeedMap>& seeds) {
  const auto add = [&seeds](const std::string& name, const ScenarioBuilder& map) {
    seeds.push_back({"scenario-" + name + ".pud", map.Build()});
  };
  add("version-1.3", FullScenario(64, 1).Version(19));
  add("version-unknown", FullScenario(64, 1).Version(18));
  add("erax", FullScenario(64, 2).ExtraEraBlock(true));
  add("shifted-forward", FullScenario(96, 0).SectionShift(40));
  add("shifted-back", FullScenario(32, 3).SectionShift(-20));
  add("erax-shifted", FullScenario(128, 1).ExtraEraBlock(true).SectionShift(264));
  // "SIDE" in the description: the 16-bit section shift wraps and points far ahead.
  add("side-in-description", FullScenario(32, 0).Description("SIDE"));
  add("side-in-description-wrapped-inside",
      ScenarioBuilder(32, 0).Description("SIDE").Trailer(62000));
  add("description-control-and-high-bytes",
      FullScenario(32, 0).Description("\xc4pfel & \x84quotes\x93 \x1f" "after control"));
  add("description-32-long", FullScenario(32, 0).Description(std::string(40, 'D')));
  add("dimension-invalid", FullScenario(32, 0).Dimension(33));
  add("dimension-zero", FullScenario(32, 0).Dimension(0));
  add("tileset-unknown", FullScenario(32, 0).Tileset(4));
  add("tileset-and-dimension-invalid", FullScenario(32, 0).Tileset(200).Dimension(255));
  // The stored side says 128 while the file is laid out for 32: the unit section is
  // looked for beyond the file's end.
  add("unit-section-missing", FullScenario(32, 0).Dimension(128));
  add("unit-section-cut-short", FullScenario(32, 0).UnitLengthField(4096));
  add("units-truncated", FullScenario(32, 0).UnitLengthField(8 * 3 + 5).Trailer(8));
  add("units-none", ScenarioBuilder(128, 3));
  add("units-trailer", FullScenario(64, 0).Trailer(2048));
  seeds.push_back({"scenario-no-side-tag.pud", WithoutSideTag(FullScenario(32, 0).Build())});
  seeds.push_back({"scenario-smallest-size.pud", Resized(FullScenario(32, 0).Build(), 6791)});
  seeds.push_back({"scenario-below-smallest-size.pud", Resized(FullScenario(32, 0).Build(), 6790)});
  seeds.push_back({"scenario-largest-size.pud", Resized(FullScenario(128, 0).Build(), 383294)});
  seeds.push_back({"scenario-above-largest-size.pud", Resized(FullScenario(128, 0).Build(), 383295)});
}

void AddSavegameVariants(std::vector<SeedMap>& seeds) {
  const auto add = [&seeds](const std::string& name, const SavegameBuilder& game) {
    seeds.push_back({"savegame-" + name + ".sav", game.Build()});
  };
  add("demo", FullSavegame(64, 2).Edition(88));
  add("edition-unknown", FullSavegame(64, 2).Edition(7));
  add("dimension-invalid", FullSavegame(32, 0).Dimension(100));
  add("tileset-unknown", FullSavegame(32, 0).Tileset(9));
  add("dimension-and-tileset-invalid", FullSavegame(32, 0).Dimension(0).Tileset(4));
  add("description-without-end", FullSavegame(32, 0).Description(std::string(40, 'S')));
  add("description-unprintable-first", FullSavegame(32, 1).Description("\x01" "after a control byte"));
  // Both tags: the scenario test and the savegame test each draw the file.
  add("with-scenario-tag", FullSavegame(128, 0).Description("Both tag" "WAR2 MAP"));
  add("units-none", SavegameBuilder(96, 3));
  seeds.push_back({"savegame-one-byte-short.sav", Resized(FullSavegame(32, 0).Build(), 383293)});
}

}  // namespace

std::vector<SeedMap> BranchSeedMaps() {
  std::vector<SeedMap> seeds;
  AddKindsAndEras(seeds);
  AddScenarioVariants(seeds);
  AddSavegameVariants(seeds);
  seeds.push_back({"empty.pud", {}});
  return seeds;
}

}  // namespace tarvik::fuzz
