/*
 * Computes sample maps from sine waves and writes them to one folder, along with a damaged
 * scenario and a text posing as one. A table of plans gives each scenario its size, landscape and
 * bases; a builder collects the painted tiles and the units, and its bytes go to disk. The saved
 * game runs through the same painting and base code with the other builder, so a change to either
 * shared step alters both formats.
 */
#include "samples/sample_folder.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "minimap/terrain_classes.h"
#include "samples/map_builder.h"

namespace tarvik::samples {
namespace {

// A smooth landscape from a few waves: the same numbers give the same map every time.
struct Landscape {
  // The first wave repeats every 2π / scale cells across, about 70 at 0.09, so a smaller scale
  // gives broader land; phase and ridge shift the waves.
  double scale, phase, ridge;
  // The weights add up to 1.05, so a height lies between -1.05 and 1.05.
  double Height(double x, double y) const {
    return 0.55 * std::sin(x * scale + phase) * std::cos(y * scale * 0.8 - phase) +
           0.30 * std::sin((x + y) * scale * 1.9 + 2 * phase) +
           0.20 * std::cos((x - y) * scale * 3.1 + ridge);
  }
  double Woods(double x, double y) const {
    return std::sin(x * scale * 4.3 + ridge) * std::sin(y * scale * 3.7 - phase);
  }
};

// Subtracting level makes it a sea level: raising it floods more of the map. Height 0 at level
// 0.12 gives h = -0.12, a light coast; at level -0.35 it gives 0.35, dark ground or, where Woods
// exceeds 0.35, trees. The water and coast tests rise in order, so each needs only its upper
// bound.
TerrainClass ClassAt(const Landscape& land, double level, int x, int y) {
  const double h = land.Height(x, y) - level;
  if (h < -0.45) return TerrainClass::DarkSea;
  if (h < -0.15) return TerrainClass::LightSea;
  if (h < -0.08) return TerrainClass::LightCoast;
  if (h < -0.03) return TerrainClass::DarkCoast;
  // Tested before the trees, so the highest ground stays bare whatever Woods returns.
  if (h > 0.62) return TerrainClass::Rocks;
  if (land.Woods(x, y) > 0.35 && h > 0.05) return TerrainClass::Trees;
  return h > 0.32 ? TerrainClass::DarkGround : TerrainClass::LightGround;
}

// A scenario stores a solid tile of each class at sixteen times the class number.
std::uint16_t ScenarioTile(TerrainClass terrain) { return static_cast<std::uint16_t>(static_cast<int>(terrain) * 16); }

// A savegame stores tile numbers of its tileset; take the first that has the class.
std::uint16_t SavegameTile(std::uint8_t tileset, TerrainClass terrain) {
  for (std::uint16_t tile = 0; tile < 385; ++tile)
    if (TileClassOf(false, tileset, tile) == terrain) return tile;
  // A class that no tile in the searched range has ends up as tile 0, without an error.
  return 0;
}

// Goes row by row and hands over classes, not tile numbers; the callback translates them for its
// own file format.
void PaintTerrain(int side, const Landscape& land, double level,
                  const std::function<void(int, int, TerrainClass)>& paint) {
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) paint(x, y, ClassAt(land, level, x, y));
}

/// A player's base: a hall, farms, barracks, workers and soldiers, and a gold mine.
struct Base {
  // The position of the hall, from which AddBase offsets the rest. It needs x of at least 5 and y
  // of at least 2, since the mine stands at x - 5 and the workers at y - 2; smaller values would
  // wrap round in the unsigned casts.
  int x, y, owner;
  bool orc;
};

// A template because the two builders share no base class. Coordinates are cast to 8 bits, which
// the savegame's AddUnit takes and the scenario's widens.
template <typename Builder>
void AddBase(Builder& map, const Base& base, std::uint16_t goldAmount) {
  const auto at = [&](int dx, int dy) { return std::pair{base.x + dx, base.y + dy}; };
  const auto add = [&](std::pair<int, int> p, std::uint8_t type, std::uint16_t amount = 0) {
    map.AddUnit(static_cast<std::uint8_t>(p.first), static_cast<std::uint8_t>(p.second), type,
                static_cast<std::uint8_t>(base.owner), amount);
  };
  add(at(0, 0), base.orc ? 75 : 74);             // town hall or great hall
  add(at(5, 0), base.orc ? 59 : 58);             // farms
  add(at(5, 3), base.orc ? 59 : 58);
  add(at(0, 5), base.orc ? 61 : 60);             // barracks
  for (int i = 0; i < 4; ++i) add(at(i, -2), base.orc ? 3 : 2);  // peons or peasants
  for (int i = 0; i < 3; ++i) add(at(4 + i, 7), base.orc ? 1 : 0);  // grunts or footmen
  // The mine belongs to owner 15, not to the base's player. The amount is passed on unchanged, so
  // callers choose it per format: 4 in scenarios, 250 or 300 in the savegame.
  map.AddUnit(static_cast<std::uint8_t>(base.x - 5), static_cast<std::uint8_t>(base.y + 1), 92, 15, goldAmount);
}

void WriteFile(const std::string& path, const std::vector<std::byte>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Flushing first brings out errors of buffered writes; a failed open has already set the
  // stream's fail state, so this one check covers both.
  if (!file.flush()) throw std::runtime_error("cannot write " + path);
}

struct ScenarioPlan {
  const char* name;
  const char* description;
  std::uint8_t side, tileset;
  Landscape land;
  double level;
  std::vector<Base> bases;
  std::vector<std::pair<int, int>> oilPatches;
};

// Returns the builder rather than its bytes, so that a caller can still change fields before
// Build, as the damaged sample does.
ScenarioBuilder BuildScenario(const ScenarioPlan& plan) {
  ScenarioBuilder map(plan.side, plan.tileset);
  map.Description(plan.description);
  PaintTerrain(plan.side, plan.land, plan.level,
               [&](int x, int y, TerrainClass terrain) { map.Tile(x, y, ScenarioTile(terrain)); });
  // The place in the list, not the player number, decides who is the person: the first base gets
  // 5.
  for (std::size_t i = 0; i < plan.bases.size(); ++i) {
    const Base& base = plan.bases[i];
    map.Owner(base.owner, i == 0 ? 5 : 4);  // a person against computers
    map.Race(base.owner, base.orc ? 1 : 0);
    AddBase(map, base, 4);
  }
  for (const auto& [x, y] : plan.oilPatches)
    map.AddUnit(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), 93, 15, 8);
  return map;
}

// The fields are filled by position, so their order in ScenarioPlan matters. The first plan is
// also the source of the damaged scenario.
std::vector<ScenarioPlan> ScenarioPlans() {
  return {
      {"Green Valley.pud", "Green Valley", 64, 0, {0.09, 0.4, 1.3}, -0.05,
       {{12, 40, 0, false}, {46, 14, 1, true}}, {{30, 4}, {6, 56}}},
      {"Frozen Isles.pud", "Frozen Isles (4 players)", 96, 1, {0.11, 1.7, 0.2}, 0.12,
       {{14, 14, 0, false}, {74, 16, 1, true}, {16, 74, 2, false}, {72, 72, 3, true}},
       {{46, 46}, {40, 30}, {56, 60}}},
      {"Dust Pass.pud", "Dust Pass", 32, 2, {0.21, 2.9, 0.7}, -0.35,
       {{6, 20, 0, true}, {22, 6, 1, false}}, {}},
      {"Mire of Eight.pud", "Mire of Eight", 128, 3, {0.06, 0.9, 2.4}, -0.02,
       {{12, 12, 0, false}, {60, 10, 1, true}, {108, 12, 2, false}, {110, 60, 3, true},
        {108, 108, 4, false}, {60, 110, 5, true}, {12, 108, 6, false}, {12, 60, 7, true}},
       {{64, 64}, {40, 40}, {88, 88}}},
  };
}

// Repeats Green Valley's side, landscape, level and bases by hand; change them there too if the
// two are to show the same land.
std::vector<std::byte> SampleSavegame() {
  constexpr std::uint8_t kTileset = 0;
  SavegameBuilder game(64, kTileset);
  game.Description("Green Valley - day 3");
  const Landscape land{0.09, 0.4, 1.3};
  PaintTerrain(64, land, -0.05, [&](int x, int y, TerrainClass terrain) {
    game.Tile(x, y, SavegameTile(kTileset, terrain));
  });
  game.Owner(0, 0).Race(0, 0).Resources(0, 4210, 1800, 650);
  game.Owner(1, 1).Race(1, 1).Resources(1, 2975, 2400, 300);
  AddBase(game, {12, 40, 0, false}, 300);
  AddBase(game, {46, 14, 1, true}, 250);
  for (int i = 0; i < 6; ++i) game.AddUnit(static_cast<std::uint8_t>(28 + i), 28, 0, 0);  // footmen on the march
  return game.Build();
}

std::vector<std::byte> NoMapAtAll() {
  const std::string line = "These are notes about maps, not a map.\n";
  std::vector<std::byte> bytes;
  // Size is checked between whole lines only: 206 copies of 39 bytes make 8034.
  while (bytes.size() < 8000)
    for (char c : line) bytes.push_back(static_cast<std::byte>(c));
  return bytes;
}

}  // namespace

std::vector<std::string> WriteSampleFolder(const std::string& directory) {
  std::vector<std::string> written;
  // A name is recorded only after its file is written. The first failure throws, leaving the files
  // already written in place.
  const auto write = [&](const std::string& name, const std::vector<std::byte>& bytes) {
    WriteFile(directory + "/" + name, bytes);
    written.push_back(name);
  };
  for (const ScenarioPlan& plan : ScenarioPlans()) write(plan.name, BuildScenario(plan).Build());
  write("Green Valley day 3.sav", SampleSavegame());

  // Damaged: the unit section claims more bytes than the file holds.
  ScenarioPlan broken = ScenarioPlans().front();
  broken.description = "Broken Bridge";
  write("Broken Bridge.pud", BuildScenario(broken).UnitLengthField(4000000).Build());

  write("Map notes.pud", NoMapAtAll());
  return written;
}

}  // namespace tarvik::samples
