// A comparison in words, the lines tarvik-info --compare prints and the comparison window
// lists: each planted change said once in its own words, texts of the files made safe,
// saved games, damaged and missing files said with their verdicts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "examine/comparison_text.h"
#include "platform/memory_file_system.h"
#include "samples/map_builder.h"
#include "support/planted_duplicates.h"

namespace tarvik::examine {
namespace {

using samples::SavegameBuilder;
using samples::ScenarioBuilder;

// Type codes handed to AddUnit; the expected lines hold the names the text gives them, such as
// "Orc Start Location" for 0x5F.
constexpr std::uint8_t kFootman = 0, kGrunt = 1, kGoldMine = 0x5C, kHumanStart = 0x5E, kOrcStart = 0x5F;

/// 64 × 64 on ice: two start locations, a gold mine of 250,000, two footmen of red.
ScenarioBuilder Castle(std::uint16_t mineX = 20, std::uint16_t mineAmount = 100) {
  // Tileset 1 is the era the text calls Icelands, so the case that sets tileset 3 expects
  // "Icelands -> Swamps".
  ScenarioBuilder castle(64, 1);
  // Player slots count from 0 here and from 1 in the text: slot 2 is "Player 3 (Green)". The gold
  // of 3000 and the oil of 0 are the left-hand values in the expected lines.
  castle.Description("Castle of the North").Tile(3, 4, 0x0010).Resources(2, 3000, 500, 0);
  // A mine's amount counts in steps of 2,500 gold: 100 reads as 250000 gold and 80 as 200000.
  // Owner 15 is the one the text calls neutral.
  castle.AddUnit(10, 12, kHumanStart, 0).AddUnit(40, 41, kOrcStart, 1).AddUnit(mineX, 20, kGoldMine, 15, mineAmount);
  castle.AddUnit(5, 5, kFootman, 0).AddUnit(50, 50, kFootman, 0);
  return castle;
}

// Taking the builder by value leaves the caller's own untouched. The castle and nearly every
// changed map go through here, so their bytes differ only by what a case plants.
std::vector<std::byte> Bytes(ScenarioBuilder builder) { return builder.SectionHeaders().Build(); }

struct Case {
  const char* name;
  std::function<std::optional<std::vector<std::byte>>()> second;  ///< none: the file is missing
  std::string secondFile;  ///< the second file's text; "..." at its end: its beginning only
  std::string sameness;    ///< "@" stands for the offset of the first byte that differs
  // Compared as a whole and in order, so an extra, missing or misplaced line fails the case; an
  // empty list demands that no difference is named.
  std::vector<std::string> differences;
};

std::vector<Case> Cases() {
  // Computed from the built castle, so the expected size follows the builder. Cases that reuse
  // this text for the second file also claim that their change leaves the size as it was.
  const std::string castleText = "valid scenario, " + std::to_string(Bytes(Castle()).size()) + " bytes";
  return {
      {"the same bytes", [] { return Bytes(Castle()); }, castleText, "The same bytes.", {}},
      {"the same map, sections in another order",
       [] { return test::ReorderedSections(Bytes(Castle()), {"UNIT", "SIDE", "DIM "}); },
       "corrupted scenario (The map size is not 32, 64, 96 or 128 tiles.), ...",
       "The same map in other bytes (another id, other sections or their order).", {}},
      {"another description, with a letter of Windows-1252 and a byte it leaves undefined",
       [] { return Bytes(Castle().Description("Ch\xE2teau\x81")); }, "valid scenario, ...",
       "The same map in other bytes, with these differences:",
       {"Description: \"Castle of the North\" -> \"Ch\xC3\xA2teau\\x81\""}},
      {"players' settings", [] { return Bytes(Castle().Race(4, 1).Resources(2, 5000, 500, 7)); }, castleText,
       "Different maps:",
       {"Player 3 (Green): gold 3000 -> 5000, oil 0 -> 7", "Player 5 (Orange): race Human -> Orc"}},
      {"another era", [] { return Bytes(Castle().Tileset(3)); }, castleText, "Different maps:",
       {"Era: Icelands -> Swamps"}},
      {"one cell changed", [] { return Bytes(Castle().Tile(63, 7, 0x0011)); }, castleText, "Different maps:",
       {"Terrain: 1 cell changed, within (63, 7) to (63, 7)"}},
      {"cells changed", [] { return Bytes(Castle().Tile(0, 9, 0x0051).Tile(63, 30, 0x0150)); }, castleText,
       "Different maps:", {"Terrain: 2 cells changed, within (0, 9) to (63, 30)"}},
      {"a mine moved and emptied a little", [] { return Bytes(Castle(22, 80)); }, castleText, "Different maps:",
       {"Unit moved: Gold Mine of neutral from (20, 20) to (22, 20), 250000 gold -> 200000 gold"}},
      {"units removed and added, a mine's gold changed",
       [] {
         // Built anew instead of from Castle(), because AddUnit only adds and this case has to
         // leave one unit out.
         ScenarioBuilder changed(64, 1);
         changed.Description("Castle of the North").Tile(3, 4, 0x0010).Resources(2, 3000, 500, 0);
         // The orc start location is left out here, which gives the "removed" line. The mine keeps
         // its place and drops from 100 to 80, so it is reported as changed gold, not as a removal
         // and an addition.
         changed.AddUnit(10, 12, kHumanStart, 0).AddUnit(20, 20, kGoldMine, 15, 80);
         // The grunt belongs to the same player as the lost start location but has another type,
         // so the two are told as one removal and one addition, not as a move.
         changed.AddUnit(5, 5, kFootman, 0).AddUnit(50, 50, kFootman, 0).AddUnit(30, 30, kGrunt, 1);
         // An amount of 4 gives the expected 10000 gold. The mine at (20, 20) is already matched
         // by its place, so this second mine counts as added.
         changed.AddUnit(33, 34, kGoldMine, 15, 4);
         return Bytes(changed);
       },
       "valid scenario, ...", "Different maps:",
       {"Unit removed: Orc Start Location of player 2 (Blue) at (40, 41)",
        "Unit added: Grunt of player 2 (Blue) at (30, 30)",
        "Unit added: Gold Mine of neutral at (33, 34) holding 10000 gold",
        "Gold Mine of neutral at (20, 20): 250000 gold -> 200000 gold"}},
      {"the same units in another order",
       [] {
         ScenarioBuilder reordered(64, 1);
         reordered.Description("Castle of the North").Tile(3, 4, 0x0010).Resources(2, 3000, 500, 0);
         // The two start locations swap their turns and nothing else changes: one line about the
         // order must come out, with no unit called moved.
         reordered.AddUnit(40, 41, kOrcStart, 1).AddUnit(10, 12, kHumanStart, 0).AddUnit(20, 20, kGoldMine, 15, 100);
         reordered.AddUnit(5, 5, kFootman, 0).AddUnit(50, 50, kFootman, 0);
         return Bytes(reordered);
       },
       castleText, "Different maps:", {"Units: the same units, listed in another order"}},
      {"a saved game, by its bytes", [] { return SavegameBuilder(64, 1).Build(); }, "valid savegame, 383294 bytes",
       "Different bytes, the first at offset @ (not both scenario maps: compared byte for byte).", {}},
      {"a damaged scenario, by its bytes", [] { return ScenarioBuilder().Version(18).Build(); },
       "corrupted scenario (The scenario's version is neither 1.1 nor 1.3.), ...",
       "Different bytes, the first at offset @ (not both scenario maps: compared byte for byte).", {}},
      {"a missing file", [] { return std::nullopt; }, "cannot be read: ...", "Not compared: a file cannot be read.",
       {}},
  };
}

TEST(DescribeComparison, SaysEachPlantedChangeOnceInItsOwnWords) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    platform::MemoryFileSystem files;
    // Kept for the whole case: its size goes into the first file's text, and its bytes are
    // searched below for the first difference.
    const std::vector<std::byte> castle = Bytes(Castle());
    files.AddFile("/maps/castle.pud", castle);
    const std::optional<std::vector<std::byte>> second = c.second();
    // Without second bytes the path is never added, so the comparison meets a file that does not
    // exist.
    if (second) files.AddFile("/maps/other.pud", *second);
    const ComparisonText text = DescribeComparison(CompareFiles("/maps/castle.pud", "/maps/other.pud", files));

    EXPECT_EQ(text.files[0], "valid scenario, " + std::to_string(castle.size()) + " bytes");
    // For an expected "valid scenario, ..." the text must begin with the 16 characters before the
    // dots and be longer than that, so a reason or size that came out empty would fail.
    if (c.secondFile.ends_with("...")) {
      EXPECT_TRUE(text.files[1].starts_with(c.secondFile.substr(0, c.secondFile.size() - 3))) << text.files[1];
      EXPECT_GT(text.files[1].size(), c.secondFile.size() - 3) << "a reason or a size follows";
    } else {
      EXPECT_EQ(text.files[1], c.secondFile);
    }
    std::string sameness = c.sameness;
    if (const auto at = sameness.find('@'); at != std::string::npos && second) {
      // The offset is worked out here independently of the code under test. Given both ends, the
      // search stops at the shorter file, so if one were the other's beginning the offset would be
      // the shorter one's length.
      const auto [inCastle, inSecond] = std::mismatch(castle.begin(), castle.end(), second->begin(), second->end());
      sameness.replace(at, 1, std::to_string(inCastle - castle.begin()));
    }
    EXPECT_EQ(text.sameness, sameness);
    EXPECT_EQ(text.differences, c.differences);
  }
}

TEST(DescribeComparison, NamesAnotherSizeFirstAndEveryUnitItLoses) {
  platform::MemoryFileSystem files;
  files.AddFile("/castle.pud", Bytes(Castle()));
  // The small map has a description but no units, and player 3 keeps the builder's own resources,
  // which are the right-hand values expected below.
  files.AddFile("/small.pud", Bytes(ScenarioBuilder(32, 1).Description("Castle of the North")));
  const ComparisonText text = DescribeComparison(CompareFiles("/castle.pud", "/small.pud", files));
  // Seven lines: the dimensions, player 3 and the castle's five units. ASSERT stops the test here,
  // since the checks below index into the list.
  ASSERT_EQ(text.differences.size(), 7u);
  EXPECT_EQ(text.differences[0], "Dimensions: 64 x 64 -> 32 x 32");
  EXPECT_EQ(text.differences[1], "Player 3 (Green): gold 3000 -> 2000, lumber 500 -> 1000, oil 0 -> 1000");
  // Index 4 is the third removed unit: the list runs by place, (5, 5), (10, 12), (20, 20), and not
  // in the order in which the castle adds them.
  EXPECT_EQ(text.differences[4], "Unit removed: Gold Mine of neutral at (20, 20) holding 250000 gold");
}

}  // namespace
}  // namespace tarvik::examine
