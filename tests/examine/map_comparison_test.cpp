// Comparing two files on planted changes: each comparison names exactly the changes
// planted, no more, with the sameness they leave; saved games, damaged, foreign and missing
// files compare by bytes or not at all; the picture lights what changed.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/pud_sections.h"
#include "examine/examination.h"
#include "examine/map_comparison.h"
#include "minimap/palette.h"
#include "platform/memory_file_system.h"
#include "samples/map_builder.h"
#include "support/planted_duplicates.h"

namespace tarvik::examine {
namespace {

using samples::SavegameBuilder;
using samples::ScenarioBuilder;
using Sameness = MapComparison::Sameness;

// Described() prints these codes in decimal, so the expected lines show 92 for 0x5C, 94 for 0x5E
// and 95 for 0x5F.
constexpr std::uint8_t kFootman = 0, kGrunt = 1, kGoldMine = 0x5C, kHumanStart = 0x5E, kOrcStart = 0x5F;

/// The map every case changes: 64 × 64 on ice, two start locations, a gold mine, two
/// footmen of red far apart.
ScenarioBuilder Castle() {
  ScenarioBuilder castle(64, 1);
  castle.Description("Castle of the North").Tile(3, 4, 0x0010).Resources(2, 3000, 500, 0);
  // The order of the AddUnit calls matters too: a map with the same units added in another order
  // is expected to be Different, with "unit order" as its only line.
  castle.AddUnit(10, 12, kHumanStart, 0).AddUnit(40, 41, kOrcStart, 1).AddUnit(20, 20, kGoldMine, 15, 100);
  castle.AddUnit(5, 5, kFootman, 0).AddUnit(50, 50, kFootman, 0);
  return castle;
}

std::string At(const MapUnit& unit) { return "(" + std::to_string(unit.x) + "," + std::to_string(unit.y) + ")"; }
// Type before owner, so the neutral gold mine reads "92/15" and a red footman "0/0".
std::string Of(const MapUnit& unit) { return std::to_string(unit.type) + "/" + std::to_string(unit.owner); }

/// Every difference the comparison reports, one short line each, in its order.
std::vector<std::string> Described(const MapComparison& comparison) {
  std::vector<std::string> lines;
  // Files compared only by their bytes give an empty list, just as equal maps do; a test that
  // needs to tell the two apart must look at comparison.map as well.
  if (!comparison.map) return lines;
  const MapDifferences& d = *comparison.map;
  if (d.dimensions) lines.push_back("dimensions");
  if (d.era) lines.push_back("era " + std::to_string(d.facts[0].tileset) + "->" + std::to_string(d.facts[1].tileset));
  if (d.description) lines.push_back("description " + d.facts[0].description + "->" + d.facts[1].description);
  // Slots count from 0 and the lines from 1, so the changed race of slot 4 appears as "player 5".
  for (const int slot : d.players) lines.push_back("player " + std::to_string(slot + 1));
  // The count may be absent, which is treated like 0. The box is read only when at least one cell
  // changed, so a comparison that counts cells must also set their box.
  if (d.cellsChanged.value_or(0) > 0)
    lines.push_back("cells " + std::to_string(*d.cellsChanged) + " in (" + std::to_string(d.cellBox->left) + "," +
                    std::to_string(d.cellBox->top) + ")-(" + std::to_string(d.cellBox->right) + "," +
                    std::to_string(d.cellBox->bottom) + ")");
  for (const MapUnit& unit : d.unitsRemoved) lines.push_back("removed " + Of(unit) + " " + At(unit));
  for (const MapUnit& unit : d.unitsAdded) lines.push_back("added " + Of(unit) + " " + At(unit));
  // Only the places of a move are printed; a change of amount on the same unit would not show in
  // this line.
  for (const UnitChange& move : d.unitsMoved)
    lines.push_back("moved " + Of(move.before) + " " + At(move.before) + "->" + At(move.after));
  // Raw amounts as the builder takes them, not gold: the mine's change reads "100->80".
  for (const UnitChange& change : d.resourcesChanged)
    lines.push_back("amount " + Of(change.before) + " " + At(change.before) + " " +
                    std::to_string(change.before.amount) + "->" + std::to_string(change.after.amount));
  if (d.unitOrder) lines.push_back("unit order");
  return lines;
}

struct Case {
  const char* name;
  std::function<std::vector<std::byte>()> second;  ///< compared with the castle; none: missing
  Sameness sameness;
  // Whether comparison.map must be present. It is true even for equal maps, and false once either
  // file can be compared only byte by byte.
  bool comparedAsMaps;
  std::vector<std::string> differences;
};

// The default id of SectionHeaders() is used for the castle and for most changed maps; the case of
// another id calls the builder directly to pass its own.
std::vector<std::byte> Bytes(ScenarioBuilder builder) { return builder.SectionHeaders().Build(); }

std::vector<Case> Cases() {
  return {
      {"the same bytes", [] { return Bytes(Castle()); }, Sameness::SameBytes, true, {}},
      {"one unit moved",
       [] {
         // The whole map is written out again because the builder adds units and an existing one
         // cannot be shifted through it; apart from one coordinate it must stay equal to Castle().
         ScenarioBuilder moved(64, 1);
         moved.Description("Castle of the North").Tile(3, 4, 0x0010).Resources(2, 3000, 500, 0);
         // The human start location goes from x 10 to x 11. Same type and owner at a new place
         // must give a single "moved" line, not "removed" and "added".
         moved.AddUnit(11, 12, kHumanStart, 0).AddUnit(40, 41, kOrcStart, 1).AddUnit(20, 20, kGoldMine, 15, 100);
         moved.AddUnit(5, 5, kFootman, 0).AddUnit(50, 50, kFootman, 0);
         return Bytes(moved);
       },
       Sameness::Different, true, {"moved 94/0 (10,12)->(11,12)"}},
      {"one cell changed", [] { return Bytes(Castle().Tile(63, 7, 0x0011)); }, Sameness::Different, true,
       {"cells 1 in (63,7)-(63,7)"}},
      {"cells changed in either byte of their tile words, at a row's ends",
       [] { return Bytes(Castle().Tile(0, 9, 0x0051).Tile(2, 9, 0x0150).Tile(63, 30, 0x0150)); }, Sameness::Different,
       true, {"cells 3 in (0,9)-(63,30)"}},
      {"cells changed inside rows: the box from the first to the last",
       [] { return Bytes(Castle().Tile(5, 20, 0x0011).Tile(9, 20, 0x0011).Tile(30, 21, 0x0011)); },
       Sameness::Different, true, {"cells 3 in (5,20)-(30,21)"}},
      {"another description", [] { return Bytes(Castle().Description("The northern castle")); },
       Sameness::SameMap, true, {"description Castle of the North->The northern castle"}},
      {"another race", [] { return Bytes(Castle().Race(4, 1)); }, Sameness::Different, true, {"player 5"}},
      {"another era", [] { return Bytes(Castle().Tileset(3)); }, Sameness::Different, true, {"era 1->3"}},
      {"the same map with its sections in another order",
       [] { return test::ReorderedSections(Bytes(Castle()), {"UNIT", "MTXM", "DIM ", "SGLD", "SIDE", "ERA "}); },
       Sameness::SameMap, true, {}},
      {"another id and padded sections",
       [] { return test::PaddedSection(Castle().SectionHeaders(0x7A7A0001).Build(), "MTXM", 64); },
       Sameness::SameMap, true, {}},
      {"a unit added, another removed, a mine's gold changed",
       [] {
         ScenarioBuilder changed(64, 1);
         changed.Description("Castle of the North").Tile(3, 4, 0x0010).Resources(2, 3000, 500, 0);
         // The orc start location is missing and the mine holds 80 instead of 100; as the mine
         // stands where it stood, only its amount is reported.
         changed.AddUnit(10, 12, kHumanStart, 0).AddUnit(20, 20, kGoldMine, 15, 80);
         // The grunt shares its owner with the missing start location but not its type, so the two
         // must not be paired as a move.
         changed.AddUnit(5, 5, kFootman, 0).AddUnit(50, 50, kFootman, 0).AddUnit(30, 30, kGrunt, 1);
         return Bytes(changed);
       },
       Sameness::Different, true, {"removed 95/1 (40,41)", "added 1/1 (30,30)", "amount 92/15 (20,20) 100->80"}},
      {"two units of one type moved: each paired with its nearest",
       [] {
         ScenarioBuilder moved(64, 1);
         moved.Description("Castle of the North").Tile(3, 4, 0x0010).Resources(2, 3000, 500, 0);
         // These three units stay as they are, which leaves only the two footmen to pair. Squared
         // distances from (5,5) are 1850 to (6,48) and 3625 to (50,45); from (50,50) they are 1940
         // and 25, so each has a different nearest partner.
         moved.AddUnit(10, 12, kHumanStart, 0).AddUnit(40, 41, kOrcStart, 1).AddUnit(20, 20, kGoldMine, 15, 100);
         // In order of place (5,5) would go to (50,45) and (50,50) to (6,48).
         moved.AddUnit(6, 48, kFootman, 0).AddUnit(50, 45, kFootman, 0);
         return Bytes(moved);
       },
       Sameness::Different, true, {"moved 0/0 (5,5)->(6,48)", "moved 0/0 (50,50)->(50,45)"}},
      {"the same units in another order",
       [] {
         ScenarioBuilder reordered(64, 1);
         reordered.Description("Castle of the North").Tile(3, 4, 0x0010).Resources(2, 3000, 500, 0);
         // Only the first two units change places in the list. Each still finds its equal at the
         // same spot, so nothing may be reported as moved, removed or added.
         reordered.AddUnit(40, 41, kOrcStart, 1).AddUnit(10, 12, kHumanStart, 0).AddUnit(20, 20, kGoldMine, 15, 100);
         reordered.AddUnit(5, 5, kFootman, 0).AddUnit(50, 50, kFootman, 0);
         return Bytes(reordered);
       },
       Sameness::Different, true, {"unit order"}},
      {"another size", [] { return Bytes(ScenarioBuilder(32, 1).Description("Castle of the North")); },
       Sameness::Different, true,
       {"dimensions", "player 3", "removed 0/0 (5,5)", "removed 94/0 (10,12)", "removed 92/15 (20,20)",
        "removed 95/1 (40,41)", "removed 0/0 (50,50)"}},
      {"a saved game", [] { return SavegameBuilder(64, 1).Build(); }, Sameness::Different, false, {}},
      {"a damaged scenario cut short", [] {
         auto bytes = Bytes(Castle());
         // Three bytes lost at the end are enough to keep the file from being compared as a map:
         // the case expects a comparison by bytes and no named differences.
         bytes.resize(bytes.size() - 3);
         return bytes;
       },
       Sameness::Different, false, {}},
  };
}

TEST(CompareFiles, NamesExactlyThePlantedDifferences) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    // A fresh file system for each case, so no file of an earlier case can be picked up under the
    // same path.
    platform::MemoryFileSystem files;
    files.AddFile("/maps/castle.pud", Bytes(Castle()));
    files.AddFile("/maps/other.pud", c.second());
    const MapComparison comparison = CompareFiles("/maps/castle.pud", "/maps/other.pud", files);
    EXPECT_EQ(comparison.sameness, c.sameness);
    // Checked apart from the lines below, because Described() is empty both for equal maps and for
    // files never compared as maps.
    EXPECT_EQ(comparison.map.has_value(), c.comparedAsMaps);
    EXPECT_EQ(Described(comparison), c.differences);
    // Being the same map is not enough here. Reordered sections leave no lines, so nothing
    // differs; another description is still SameMap but has one line, so something does. A saved
    // game has no lines either, yet is Different.
    EXPECT_EQ(comparison.NothingDiffers(), c.sameness != Sameness::Different && c.differences.empty());
    // The first differing byte is expected even when both files hold the same map, since reordered
    // or padded sections still change the bytes.
    EXPECT_EQ(comparison.firstDifference.has_value(), c.sameness != Sameness::SameBytes);
    // Other maps always name a difference: the rule of the same map and the reported facts agree.
    if (comparison.map && c.sameness == Sameness::Different) {
      EXPECT_TRUE(comparison.map->Any());
    }
    EXPECT_EQ(comparison.files[0].verdict, TReadResult::ValidScenario);
    EXPECT_EQ(comparison.files[1].path, "/maps/other.pud");
  }
}

TEST(CompareFiles, SavedGamesAndDamagedFilesCompareByBytesWithTheirVerdicts) {
  platform::MemoryFileSystem files;
  // One build stored under two names, so the first comparison is certain to see equal bytes.
  const auto game = SavegameBuilder(64, 2).Description("Siege day 4").Build();
  files.AddFile("/a.sav", game);
  files.AddFile("/b.sav", game);
  // Only the last character of the description changes. "Siege day " is 10 characters long, so the
  // difference falls on index 10, and the expected offset of 10 shows that the description starts
  // the file.
  files.AddFile("/c.sav", SavegameBuilder(64, 2).Description("Siege day 5").Build());
  files.AddFile("/broken.pud", ScenarioBuilder().Version(18).Build());

  const MapComparison same = CompareFiles("/a.sav", "/b.sav", files);
  EXPECT_EQ(same.sameness, Sameness::SameBytes);
  // Equal bytes alone do not produce a map comparison: two saved games stay without one, while two
  // equal scenarios in the table above have it.
  EXPECT_FALSE(same.map);
  EXPECT_EQ(same.files[1].verdict, TReadResult::ValidSavegame);

  const MapComparison other = CompareFiles("/a.sav", "/c.sav", files);
  EXPECT_EQ(other.sameness, Sameness::Different);
  EXPECT_EQ(other.firstDifference, 10) << "the descriptions differ from their eleventh byte";

  // The damaged file comes first this time, to show that its verdict and reason are kept although
  // the comparison itself falls back to bytes.
  const MapComparison damaged = CompareFiles("/broken.pud", "/a.sav", files);
  EXPECT_EQ(damaged.files[0].verdict, TReadResult::CorruptedScenario);
  EXPECT_EQ(damaged.files[0].damage, DamageReason::WrongVersion);
  EXPECT_EQ(damaged.sameness, Sameness::Different);
  EXPECT_EQ(damaged.firstDifference, 0);
}

TEST(CompareFiles, FilesTheReaderLeavesUnreadAreComparedBlockByBlock) {
  platform::MemoryFileSystem files;
  std::vector<std::byte> big(500000, std::byte{'x'});
  files.AddFile("/a.bin", big);
  files.AddFile("/b.bin", big);
  // Changed only after /a.bin and /b.bin were added; the test relies on those two still holding
  // nothing but 'x'.
  big[300000] = std::byte{'y'};
  files.AddFile("/c.bin", big);
  // The cut also drops the 'y' at 300000, so what is left is 200000 times 'x', exactly the
  // beginning of /a.bin.
  big.resize(200000);
  files.AddFile("/d.bin", big);

  EXPECT_EQ(CompareFiles("/a.bin", "/b.bin", files).sameness, Sameness::SameBytes);
  const MapComparison changed = CompareFiles("/a.bin", "/c.bin", files);
  EXPECT_EQ(changed.sameness, Sameness::Different);
  EXPECT_EQ(changed.firstDifference, 300000);
  EXPECT_EQ(changed.files[0].verdict, TReadResult::NotWarcraftFile);
  // With no differing byte in the part both files have, the first difference is the length of the
  // shorter one.
  EXPECT_EQ(CompareFiles("/a.bin", "/d.bin", files).firstDifference, 200000) << "one is the other's beginning";
}

TEST(CompareFiles, AFileThatCannotBeReadStopsTheComparisonWithItsReason) {
  platform::MemoryFileSystem files;
  files.AddFile("/castle.pud", Bytes(Castle()));
  // AddFile hands back the stored entry, so a fault can be planted on it: reading this otherwise
  // good map fails at byte 100.
  files.AddFile("/failing.pud", Bytes(Castle())).readErrorAt = 100;

  const MapComparison missing = CompareFiles("/castle.pud", "/missing.pud", files);
  EXPECT_EQ(missing.sameness, Sameness::Unreadable);
  // The readable file carries no problem of its own; only the missing one does.
  EXPECT_FALSE(missing.files[0].problem);
  EXPECT_EQ(missing.files[1].problem, "No such file or directory");
  // An unreadable file must not pass for an equal one, even though no difference was found.
  EXPECT_FALSE(missing.NothingDiffers());

  const MapComparison failing = CompareFiles("/failing.pud", "/castle.pud", files);
  EXPECT_EQ(failing.sameness, Sameness::Unreadable);
  EXPECT_TRUE(failing.files[0].problem);
  // A file has either a verdict or a problem: once reading fails, the bytes read before the fault
  // must not lead to a verdict.
  EXPECT_FALSE(failing.files[0].verdict);

  // Cut short by another program after it was opened: neither a verdict nor bytes to compare.
  files.AddFile("/shrinking.pud", Bytes(Castle())).sizeAfterOpen = 100;
  // The shrinking file is the second one here while the failing one was the first, so both
  // positions are covered.
  const MapComparison shrinking = CompareFiles("/castle.pud", "/shrinking.pud", files);
  EXPECT_EQ(shrinking.sameness, Sameness::Unreadable);
  EXPECT_EQ(shrinking.files[1].problem, "The file became shorter while it was read");
  EXPECT_FALSE(shrinking.files[1].verdict);
}

TEST(CompareFiles, ThePictureDimsTheSecondMapAndLightsWhatChanged) {
  platform::MemoryFileSystem files;
  files.AddFile("/castle.pud", Bytes(Castle()));
  ScenarioBuilder changed(64, 1);
  // The one changed cell, (60, 2), lies far from every unit, so no unit's mark can cover its
  // colour.
  changed.Description("Castle of the North").Tile(3, 4, 0x0010).Tile(60, 2, 0x0011).Resources(2, 3000, 500, 0);
  changed.AddUnit(10, 12, kHumanStart, 0).AddUnit(40, 41, kOrcStart, 1).AddUnit(20, 20, kGoldMine, 15, 100);
  // One footman moves from (50,50) to (50,58). The eight cells between keep the mark of the old
  // place clear of the mark of the new one.
  changed.AddUnit(5, 5, kFootman, 0).AddUnit(50, 58, kFootman, 0);
  files.AddFile("/changed.pud", Bytes(changed));

  const MapComparison comparison = CompareFiles("/castle.pud", "/changed.pud", files, DifferencePicture::Yes);
  // ASSERT rather than EXPECT, because the next line dereferences the picture.
  ASSERT_TRUE(comparison.picture);
  const Image& picture = *comparison.picture;
  ASSERT_EQ(picture.Width(), 512);
  ASSERT_EQ(picture.Height(), 512);
  // Each of the 64 cells across takes 8 pixels of the 512.
  constexpr int kCell = 512 / 64;
  // Samples the middle of a cell, away from its edges: cell (60, 2) is read at pixel (484, 20).
  const auto centre = [&](int x, int y) { return picture.Pixel(x * kCell + kCell / 2, y * kCell + kCell / 2); };
  EXPECT_EQ(centre(60, 2), kChangedTerrainColour);
  // A move leaves two marks, one colour where the unit stood and another where it stands now.
  EXPECT_EQ(centre(50, 50), kUnitGoneColour);
  EXPECT_EQ(centre(50, 58), kUnitArrivedColour);
  // Elsewhere the map is dimmed: no channel above 30 % of its brightest.
  EXPECT_LE(centre(30, 30).r, 77);
  // 30 % of 255 is 76.5, hence the limit of 77. Cell (30, 30) holds no unit and no change, so it
  // shows the plain dimmed map.
  EXPECT_LE(centre(30, 30).g, 77);
  EXPECT_LE(centre(30, 30).b, 77);
  EXPECT_NE(centre(30, 30), (Rgb{0, 0, 0})) << "the map itself still shows";

  EXPECT_FALSE(CompareFiles("/castle.pud", "/changed.pud", files).picture) << "drawn only when asked for";
}

TEST(CompareFiles, WithThePictureBothMinimapsAreDrawnFromTheSectionsAsTheReaderDrawsThem) {
  platform::MemoryFileSystem files;
  files.AddFile("/castle.pud", Bytes(Castle()));
  files.AddFile("/reordered.pud", test::ReorderedSections(Bytes(Castle()), {"UNIT", "SIDE", "DIM "}));
  files.AddFile("/game.sav", SavegameBuilder(64, 1).Build());
  const Examination read = Examine("/castle.pud", files);
  // The pictures are dereferenced on the next line, so the test has to stop here if the castle was
  // not read as valid.
  ASSERT_TRUE(read.Valid());
  // A reference into read, which must therefore live until the last comparison with it.
  const Image& expected = read.pictures->Combined;

  const MapComparison comparison = CompareFiles("/castle.pud", "/reordered.pud", files, DifferencePicture::Yes);
  EXPECT_EQ(comparison.files[1].verdict, TReadResult::CorruptedScenario) << "the reader cannot draw this one";
  // Both minimaps are held against the castle's picture: the reordered file contains the same map,
  // so its drawing must be the same pixel for pixel.
  for (const std::optional<Image>& minimap : comparison.minimaps) {
    ASSERT_TRUE(minimap);
    // The sizes are asserted before the bytes are compared, because memcmp takes its length from
    // the expected picture and would run past a smaller minimap.
    ASSERT_EQ(minimap->Width(), expected.Width());
    ASSERT_EQ(minimap->Height(), expected.Height());
    EXPECT_EQ(std::memcmp(minimap->Data(), expected.Data(), sizeof(Rgb) * expected.Width() * expected.Height()), 0);
  }
  EXPECT_FALSE(CompareFiles("/castle.pud", "/reordered.pud", files).minimaps[1]) << "drawn only with the picture";
  const MapComparison byBytes = CompareFiles("/castle.pud", "/game.sav", files, DifferencePicture::Yes);
  // One saved game is enough to leave out both minimaps, including that of the valid castle.
  EXPECT_FALSE(byBytes.minimaps[0] || byBytes.minimaps[1]) << "not both maps";
}

}  // namespace
}  // namespace tarvik::examine
