/*
 * Builds the maps that the benchmarks measure, in memory and then as files, and chooses between
 * them and a folder of real maps. The sample builders receive terrain and units from plain
 * arithmetic on cell and unit numbers, so each run gives them the same input. BenchMaps ties the
 * steps together: it writes the generated maps, looks for the real ones, and returns a list of
 * names and paths. File errors surface as exceptions.
 */
#include "bench_maps.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <stdlib.h>

#include "samples/map_builder.h"

namespace tarvik::bench {
namespace {

constexpr std::uint8_t kSides[] = {32, 64, 96, 128};
constexpr std::uint8_t kGoldMine = 92, kOilPatch = 93, kFootman = 0, kTownHall = 88;

/// Tile codes that change from cell to cell, so that no branch is always taken.
std::uint16_t ScenarioTile(int x, int y) { return static_cast<std::uint16_t>((x * 7 + y * 13) % 160 * 16); }
std::uint16_t SavegameTile(int x, int y) { return static_cast<std::uint16_t>((x * 7 + y * 13) % 385); }

/// A unit on every fourth cell of every fourth row, a mine or a patch among them.
template <typename Builder>
void AddUnits(Builder& map, int side, int count) {
  for (int i = 0; i < count; ++i) {
    // Four cells apart, wrapping into the next used row: with side 32, unit 9 gives 36, so x = 4
    // and y = 1 * 4 = 4. At that side the 128 units fill the 64 positions twice.
    const int x = i * 4 % side, y = i * 4 / side * 4 % side;
    const std::uint8_t type = i % 10 == 0 ? kGoldMine : i % 10 == 1 ? kOilPatch : i % 3 ? kFootman : kTownHall;
    map.AddUnit(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), type,
                static_cast<std::uint8_t>(i % 8), 40);
  }
}

GeneratedMap Scenario(std::uint8_t side) {
  // The second argument cycles with the side: 32, 64, 96 and 128 give 1, 2, 3 and 0.
  samples::ScenarioBuilder map(side, side / 32 % 4);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) map.Tile(x, y, ScenarioTile(x, y));
  AddUnits(map, side, side * 4);
  return {"generated-scenario-" + std::to_string(side) + ".pud", map.Build()};
}

GeneratedMap Savegame() {
  constexpr std::uint8_t kSide = 128;
  samples::SavegameBuilder game(kSide, 2);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) game.Tile(x, y, SavegameTile(x, y));
  AddUnits(game, kSide, 600);
  return {"generated-savegame-128.sav", game.Build()};
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::byte>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream failed too, so a missing folder also throws here.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::vector<BenchMap> FilesIn(const std::filesystem::path& folder) {
  std::vector<BenchMap> maps;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file()) maps.push_back({entry.path().filename().string(), entry.path()});
  // Directory iteration has no fixed order; sorting keeps round-robin copies the same from run to
  // run.
  std::sort(maps.begin(), maps.end(), [](const BenchMap& a, const BenchMap& b) { return a.name < b.name; });
  return maps;
}

}  // namespace

std::vector<GeneratedMap> GeneratedMaps() {
  std::vector<GeneratedMap> maps;
  // Callers pick by position: the first is the 32 side and index 3 the 128 side, so keep this
  // order.
  for (const std::uint8_t side : kSides) maps.push_back(Scenario(side));
  maps.push_back(Savegame());
  return maps;
}

void WriteGeneratedMaps(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  for (const auto& map : GeneratedMaps()) WriteFile(folder / map.name, map.bytes);
}

std::filesystem::path RealDataFolder() {
  const char* configured = std::getenv("TARVIK_REALDATA");
  const std::filesystem::path folder =
      configured != nullptr && *configured != '\0' ? configured : TARVIK_REALDATA_DIR;
  std::error_code error;
  // With the error code, an unreadable or absent folder yields false instead of throwing.
  return std::filesystem::is_directory(folder / "wargus", error) ? folder : std::filesystem::path();
}

std::vector<BenchMap> BenchMaps(const std::filesystem::path& scratch) {
  // Written even when real maps exist, because the saved game is taken from here below.
  WriteGeneratedMaps(scratch);
  const std::filesystem::path real = RealDataFolder();
  if (real.empty()) return FilesIn(scratch);

  std::vector<BenchMap> maps;
  for (const char* subfolder : {"war2tools", "wargus"})
    for (auto& map : FilesIn(real / subfolder)) maps.push_back(std::move(map));
  for (auto& map : FilesIn(scratch))
    if (map.name.ends_with(".sav")) maps.push_back(std::move(map));
  return maps;
}

std::filesystem::path MakeScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tarvik-bench-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern must be writable and afterwards holds the
  // created folder's name.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace tarvik::bench
