// Writes a folder of user files for the end-to-end and desktop tests:
//
//   maps/lake.pud           valid scenario, 64 x 64 Forest; a description with a quote,
//                           a backslash and Windows-1252 bytes (0x80, 0xE9, 0x81)
//   maps/UPPER.PUD          valid scenario, 32 x 32 Icelands
//   maps/caf<E9>.pud        valid scenario, 96 x 96 Swamps, its name not UTF-8
//   maps/winter.sav         valid savegame, 64 x 64 Icelands; its description begins with
//                           a tab (a savegame's first byte is taken whatever it is) and
//                           holds DEL and an undefined Windows-1252 byte (0x9D)
//   maps/wrong-version.pud  corrupted scenario (version 18)
//   maps/cut-short.pud      corrupted scenario (unit section past the end)
//   maps/notes.pud          no Warcraft II file (text)
//   maps/spss.sav           an SPSS data file's head ("$FL2"): no Warcraft II file
//   maps/readme.txt         not a user file by name
//   maps/deeper/Nested.Sav  valid savegame, 32 x 32 Swamps
//   maps/deeper/loop        a link back to maps/
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "samples/map_builder.h"

namespace {

namespace fs = std::filesystem;
using tarvik::samples::SavegameBuilder;
using tarvik::samples::ScenarioBuilder;

// Unit types and tiles that make a minimap worth looking at.
constexpr std::uint8_t kPeasant = 2;
constexpr std::uint8_t kGoldMine = 92;
constexpr std::uint8_t kOilPatch = 93;
constexpr std::uint16_t kScenarioLightSea = 0x0010;
constexpr std::uint16_t kScenarioDarkSea = 0x0020;
constexpr std::uint16_t kScenarioTrees = 0x0070;
constexpr std::uint16_t kForestSavegameLightSea = 300;
constexpr std::uint16_t kForestSavegameTrees = 103;

void WriteBytes(const fs::path& path, const std::vector<std::byte>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::vector<std::byte> BytesOf(const std::string& text, std::size_t size) {
  std::vector<std::byte> bytes(size, std::byte{' '});
  for (std::size_t i = 0; i < text.size() && i < size; ++i) bytes[i] = std::byte(text[i]);
  return bytes;
}

template <typename Builder>
void PaintLake(Builder& builder, int side, std::uint16_t shallow, std::uint16_t deep,
               std::uint16_t trees) {
  const int centre = side / 2;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const int dx = x - centre, dy = y - centre;
      const int distance = dx * dx + dy * dy;
      if (distance < side * side / 36)
        builder.Tile(x, y, deep);
      else if (distance < side * side / 16)
        builder.Tile(x, y, shallow);
      else if (x < side / 8 || y < side / 8)
        builder.Tile(x, y, trees);
    }
  }
}

std::vector<std::byte> Lake() {
  ScenarioBuilder builder(64, 0);
  builder.Description("Lake \"Q\"\\\x80 caf\xE9 \x81");
  PaintLake(builder, 64, kScenarioLightSea, kScenarioDarkSea, kScenarioTrees);
  builder.AddUnit(10, 50, kGoldMine, 15, 400).AddUnit(32, 32, kOilPatch, 15, 200);
  builder.AddUnit(50, 10, kPeasant, 0).AddUnit(52, 12, kPeasant, 1).AddUnit(54, 14, kPeasant, 1);
  return builder.Build();
}

std::vector<std::byte> Winter() {
  SavegameBuilder builder(64, 1);
  builder.Description("\tWinter \"siege\" \x7f\x9d").Resources(0, 1234, 567, 89);
  builder.AddUnit(20, 20, kPeasant, 0).AddUnit(40, 40, kPeasant, 1).AddUnit(8, 50, kGoldMine, 15, 100);
  return builder.Build();
}

std::vector<std::byte> Nested() {
  SavegameBuilder builder(32, 0);
  builder.Description("Nested");
  PaintLake(builder, 32, kForestSavegameLightSea, kForestSavegameLightSea, kForestSavegameTrees);
  return builder.Build();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("Usage: tarvik_make_test_maps DIR\n", stderr);
    return 2;
  }
  const fs::path maps = fs::path(argv[1]) / "maps";
  fs::create_directories(maps / "deeper");

  WriteBytes(maps / "lake.pud", Lake());
  WriteBytes(maps / "UPPER.PUD", ScenarioBuilder(32, 1).Description("Upper").Build());
  WriteBytes(maps / "caf\xE9.pud", ScenarioBuilder(96, 3).Description("Caf\xE9").Build());
  WriteBytes(maps / "winter.sav", Winter());
  WriteBytes(maps / "wrong-version.pud", ScenarioBuilder().Version(18).Build());
  WriteBytes(maps / "cut-short.pud", ScenarioBuilder().UnitLengthField(100000).Build());
  WriteBytes(maps / "notes.pud", BytesOf("These are notes, not a map.\n", 8000));
  WriteBytes(maps / "spss.sav", BytesOf("$FL2@(#) SPSS DATA FILE MS Windows Release 25.0.0.0", 9000));
  WriteBytes(maps / "readme.txt", BytesOf("Not a map by name.\n", 20));
  WriteBytes(maps / "deeper" / "Nested.Sav", Nested());
  fs::create_directory_symlink("..", maps / "deeper" / "loop");
  return 0;
}
