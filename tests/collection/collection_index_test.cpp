// The collection index over the in-memory file system: the rows it gives, files that
// vanish or cannot be read, sameness, cancelling.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "collection/row_of_examination.h"
#include "index_runs.h"
#include "support/planted_duplicates.h"

namespace tarvik::collection {
namespace {

// Plants files in a platform::MemoryFileSystem, runs a CollectionIndex over them and checks the
// rows, groups, messages and progress that come out. A typical test builds the index from
// test::MemoryOptions, calls Start and lets test::RunToEnd wait for the end and hand back the
// changes; rows are then read from those changes or from index.Rows(). ByPath keys them by path,
// so no check depends on the order in which files were read. The cache folder and the file system
// are declared before the index in each test, so they outlive it. The test of DisplayTextOf needs
// no index.
std::map<std::string, CollectionRow> ByPath(const std::vector<CollectionRow>& rows) {
  std::map<std::string, CollectionRow> byPath;
  for (const CollectionRow& row : rows) byPath[row.path] = row;
  return byPath;
}

// Seven files are planted and six counted: notes.txt holds a good scenario but its extension keeps
// it out, while game.SAV shows that the case of the extension does not matter.
TEST(CollectionIndex, GivesOneRowForEveryFileWithWhatTheReaderSaid) {
  const test::TempDir cache;
  platform::MemoryFileSystem fileSystem;
  fileSystem.AddFile("/maps/valid.pud", samples::ScenarioBuilder(64, 1)
                                            .Version(19).FillTiles(0x50).Description("Caf\xe9 war")
                                            .Owner(0, 5).Owner(1, 5).Owner(2, 4)
                                            .AddUnit(3, 3, 92, 15, 1000).AddUnit(50, 50, 92, 15, 500)
                                            .Build());
  fileSystem.AddFile("/maps/sub/game.SAV", samples::SavegameBuilder(32, 2).Owner(0, 0).Build());
  fileSystem.AddFile("/maps/damaged.pud", samples::ScenarioBuilder().Version(18).Build());
  fileSystem.AddFile("/maps/foreign.pud", std::vector<std::byte>(300, std::byte{'x'}));
  // The escape ends at the v because that is no hex digit; a letter from a to f in its place would
  // be swallowed into the escape.
  fileSystem.AddFile("/maps/na\xefve.pud", test::Scenario());
  // AddFile returns a reference to the planted file, so a fault can be set on it in the same
  // statement.
  fileSystem.AddFile("/maps/locked.pud", test::Scenario()).lockedByAnotherProgram = true;
  fileSystem.AddFile("/maps/notes.txt", test::Scenario());

  CollectionIndex index("/maps", test::MemoryOptions(fileSystem, cache));
  index.Start();
  const IndexChanges changes = test::RunToEnd(index);
  ASSERT_TRUE(changes.progress.finished);
  EXPECT_EQ(changes.progress.found, 6);
  EXPECT_EQ(changes.progress.examined, 6);
  const auto rows = ByPath(changes.added);
  ASSERT_EQ(rows.size(), 6u);

  const CollectionRow& valid = rows.at("/maps/valid.pud");
  EXPECT_EQ(valid.displayName, "valid.pud");
  EXPECT_EQ(valid.folder, "");
  EXPECT_EQ(valid.verdict, TReadResult::ValidScenario);
  EXPECT_EQ(valid.verdictName, "ValidScenario");
  // The single byte E9 of the planted description comes out as the two UTF-8 bytes C3 A9:
  // descriptions are converted, whereas a stray byte in a file name is replaced.
  EXPECT_EQ(valid.description, "Caf\xc3\xa9 war");
  EXPECT_EQ(valid.era, "Icelands");
  EXPECT_EQ(valid.mapSize, 64);
  // Three owners were set, to 5, 5 and 4; the two with 5 are the ones counted.
  EXPECT_EQ(valid.humanPlayers, 2);
  EXPECT_EQ(valid.version, 19);
  EXPECT_TRUE(valid.needsExpansion);
  EXPECT_EQ(valid.goldMines, 2);
  EXPECT_GT(valid.goldTotal, 0);
  EXPECT_TRUE(valid.HasMinimap());
  EXPECT_NE(valid.inode, 0u);
  EXPECT_EQ(valid.fileSize, static_cast<std::int64_t>(fileSystem.Find("/maps/valid.pud")->bytes.size()));

  const CollectionRow& game = rows.at("/maps/sub/game.SAV");
  EXPECT_EQ(game.verdict, TReadResult::ValidSavegame);
  EXPECT_EQ(game.folder, "sub");
  EXPECT_FALSE(game.needsExpansion);

  const CollectionRow& damaged = rows.at("/maps/damaged.pud");
  EXPECT_EQ(damaged.verdict, TReadResult::CorruptedScenario);
  EXPECT_EQ(damaged.damageId, "wrong-version");
  EXPECT_FALSE(damaged.damageText.empty());
  EXPECT_FALSE(damaged.HasMinimap());

  EXPECT_EQ(rows.at("/maps/foreign.pud").verdict, TReadResult::NotWarcraftFile);
  EXPECT_EQ(rows.at("/maps/foreign.pud").era, "");
  // The path keeps its raw byte EF, as it must still open the file; only the name for display gets
  // the replacement character.
  EXPECT_EQ(rows.at("/maps/na\xefve.pud").displayName, "na\xef\xbf\xbdve.pud");

  // A file that cannot be opened still has its row, with both a verdict and the reason in error.
  const CollectionRow& locked = rows.at("/maps/locked.pud");
  EXPECT_EQ(locked.verdict, TReadResult::CannotOpen);
  EXPECT_EQ(locked.error, platform::kLockedByAnotherProgram);

  // A set drops duplicates, so six entries for six rows prove the ids distinct. Zero must not be
  // given to a row.
  std::set<RowId> ids;
  for (const auto& [path, row] : rows) ids.insert(row.id);
  EXPECT_EQ(ids.size(), 6u);
  EXPECT_FALSE(ids.contains(0));
}

// Each byte outside a well-formed sequence is replaced singly. ED A0 80 would encode the surrogate
// D800, which UTF-8 forbids, so it gives three replacements; a lead byte C3 at the end of the text
// gives one.
TEST(CollectionIndex, NamesShowWellFormedUtf8AndAReplacementForEveryOtherByte) {
  const std::string replacement = "\xef\xbf\xbd";
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"plain (2).pud", "plain (2).pud"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x97\xba.pud", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x97\xba.pud"},
      {"\xff.pud", replacement + ".pud"},
      {"cut \xc3", "cut " + replacement},
      {"\xc0\xaf overlong", replacement + replacement + " overlong"},
      {"\xed\xa0\x80 surrogate", replacement + replacement + replacement + " surrogate"},
      {"ascii then \xe9", "ascii then " + replacement},
  };
  for (const auto& [bytes, shown] : cases) EXPECT_EQ(DisplayTextOf(bytes), shown) << bytes;
}

// The outcomes differ: a file gone at opening leaves no row, and a read error leaves a row with an
// error but no verdict. For the file that shrinks only the row is required, whatever its verdict.
TEST(CollectionIndex, FilesThatVanishOrFailWhileReadAreNoCrash) {
  const test::TempDir cache;
  platform::MemoryFileSystem fileSystem;
  fileSystem.AddFile("/maps/stays.pud", test::Scenario());
  fileSystem.AddFile("/maps/vanishes.pud", test::Scenario()).vanishesOnOpen = true;
  fileSystem.AddFile("/maps/failing.pud", test::Scenario()).readErrorAt = 100;
  fileSystem.AddFile("/maps/shrinks.pud", test::Scenario()).sizeAfterOpen = 50;
  CollectionIndex index("/maps", test::MemoryOptions(fileSystem, cache));
  index.Start();
  const IndexChanges changes = test::RunToEnd(index);
  const auto rows = ByPath(changes.added);
  EXPECT_FALSE(rows.contains("/maps/vanishes.pud"));
  EXPECT_EQ(rows.at("/maps/stays.pud").verdict, TReadResult::ValidScenario);
  EXPECT_FALSE(rows.at("/maps/failing.pud").verdict.has_value());
  EXPECT_FALSE(rows.at("/maps/failing.pud").error.empty());
  EXPECT_TRUE(rows.contains("/maps/shrinks.pud"));
  EXPECT_TRUE(changes.progress.finished);
}

// An unreadable folder costs its own files and one message; the walk goes on with the rest.
TEST(CollectionIndex, SaysWhichFoldersItCannotRead) {
  const test::TempDir cache;
  platform::MemoryFileSystem fileSystem;
  fileSystem.AddFile("/maps/a.pud", test::Scenario());
  fileSystem.AddFile("/maps/private/b.pud", test::Scenario());
  fileSystem.MakeUnreadable("/maps/private");
  CollectionIndex index("/maps", test::MemoryOptions(fileSystem, cache));
  index.Start();
  const IndexChanges changes = test::RunToEnd(index);
  EXPECT_EQ(changes.added.size(), 1u);
  ASSERT_EQ(changes.messages.size(), 1u);
  EXPECT_EQ(changes.messages[0], "Cannot read the folder /maps/private: Permission denied");
}

TEST(CollectionIndex, GroupsTheSameBytesTheSameMapAndTheSameTerrain) {
  const test::TempDir cache;
  platform::MemoryFileSystem fileSystem;
  for (const test::PlantedFile& file : test::PlantedDuplicates()) fileSystem.AddFile("/maps/" + file.name, file.bytes);
  CollectionIndex index("/maps", test::MemoryOptions(fileSystem, cache));
  index.Start();
  test::RunToEnd(index);

  // Files that share a group at a level, by name; files alone at a level are left out.
  const auto groupsAt = [&](std::uint32_t CollectionRow::*level) {
    // Group ids are arbitrary numbers, so they serve only to gather the names and are then
    // dropped; what is compared is which files stand together. Zero means no group. A group of a
    // single file would show up as a set of one name and fail the comparison.
    std::map<std::uint32_t, std::set<std::string>> groups;
    for (const CollectionRow& row : index.Rows())
      if (row.*level != 0) groups[row.*level].insert(row.path.substr(6));
    std::set<std::set<std::string>> sets;
    for (auto& [id, names] : groups) sets.insert(names);
    return sets;
  };
  using Sets = std::set<std::set<std::string>>;
  // Equal bytes are enough at this level, so savegames and damaged files are grouped too.
  EXPECT_EQ(groupsAt(&CollectionRow::sameBytesGroup),
            (Sets{{"castle.pud", "castle (copy).pud"}, {"valley.pud", "more/Valley.PUD"},
                  {"siege.sav", "more/siege backup.sav"}, {"broken.pud", "broken again.pud"}}));
  // The rule of tarvik-info --duplicates: the planted groups.
  std::map<std::string, std::set<std::string>> planted;
  for (const test::PlantedFile& file : test::PlantedDuplicates())
    if (!file.group.empty()) planted[file.group].insert(file.name);
  Sets plantedSets;
  for (auto& [group, names] : planted) plantedSets.insert(names);
  EXPECT_EQ(groupsAt(&CollectionRow::sameMapGroup), plantedSets);
  // The variants: every castle but the one whose tiles differ.
  std::set<std::string> castleTerrain = planted["castle"];
  // This adds to a copy, the planted group itself stays as it was. The two variants share the
  // castle's terrain but not its map group.
  castleTerrain.insert({"castle one unit moved.pud", "castle other gold.pud"});
  EXPECT_EQ(groupsAt(&CollectionRow::sameTerrainGroup), (Sets{castleTerrain, {"valley.pud", "more/Valley.PUD"}}));
}

// Three files are needed: when one goes, two remain, and the group still exists to keep its id.
TEST(CollectionIndex, GroupIdsStayWhenAFileOfTheGroupGoes) {
  const test::TempDir cache;
  platform::MemoryFileSystem fileSystem;
  for (const char* name : {"/maps/a.pud", "/maps/b.pud", "/maps/c.pud"}) fileSystem.AddFile(name, test::Scenario());
  auto options = test::MemoryOptions(fileSystem, cache);
  auto watch = std::make_unique<platform::MemoryFolderWatch>();
  // The reference is taken before the pointer is moved away; moving a unique_ptr leaves the object
  // at its address, so the test can still announce through it.
  platform::MemoryFolderWatch& announcer = *watch;
  options.watch = std::move(watch);
  CollectionIndex index("/maps", std::move(options));
  index.Start();
  test::RunToEnd(index);
  const auto before = ByPath(index.Rows());
  const std::uint32_t group = before.at("/maps/a.pud").sameMapGroup;
  ASSERT_NE(group, 0u);
  // The file goes before the change is announced, so an index that looks at the path on hearing of
  // it finds nothing there.
  fileSystem.Vanish("/maps/c.pud");
  ASSERT_TRUE(announcer.Announce({{platform::FolderChange::Kind::FileRemoved, "/maps/c.pud", {}}}));
  const IndexChanges changes = test::RunToEnd(index);
  EXPECT_EQ(changes.removed, std::vector<RowId>{before.at("/maps/c.pud").id});
  const auto after = ByPath(index.Rows());
  EXPECT_EQ(after.at("/maps/a.pud").sameMapGroup, group);
  EXPECT_EQ(after.at("/maps/b.pud").sameMapGroup, group);
}

// How far the index gets before Cancel depends on thread timing, so any number of rows up to 400
// passes. What must hold is that the rows delivered equal the files counted as examined, and that
// a cancelled run also reports itself finished, or waiting for it would not end.
TEST(CollectionIndex, CancelStopsSoonAndKeepsTheRowsRead) {
  const test::TempDir cache;
  platform::MemoryFileSystem fileSystem;
  for (int i = 0; i < 400; ++i) fileSystem.AddFile("/maps/" + std::to_string(i) + ".pud", test::Scenario());
  CollectionIndex index("/maps", test::MemoryOptions(fileSystem, cache));
  index.Start();
  index.Cancel();
  const IndexChanges changes = test::RunToEnd(index);
  EXPECT_TRUE(changes.progress.cancelled);
  EXPECT_TRUE(changes.progress.finished);
  EXPECT_LE(changes.added.size(), 400u);
  EXPECT_EQ(static_cast<std::int64_t>(changes.added.size()), changes.progress.examined);
}

// The index is destroyed at the end of each pass, right after Start and without waiting. The
// callback calls back into the index through a reference, so it must not run once the index is
// gone. There is nothing to compare: reaching the end is the pass.
TEST(CollectionIndex, DestroyedWhileWorkingIsNoCrash) {
  const test::TempDir cache;
  platform::MemoryFileSystem fileSystem;
  for (int i = 0; i < 200; ++i) fileSystem.AddFile("/maps/" + std::to_string(i) + ".pud", test::Scenario());
  for (int run = 0; run < 3; ++run) {
    CollectionIndex index("/maps", test::MemoryOptions(fileSystem, cache));
    index.SetChangesReady([&index] { (void)index.Progress(); });
    index.Start();
  }
}

TEST(CollectionIndex, TellsTheWindowOnceUntilItTakesTheChanges) {
  const test::TempDir cache;
  platform::MemoryFileSystem fileSystem;
  for (int i = 0; i < 50; ++i) fileSystem.AddFile("/maps/" + std::to_string(i) + ".pud", test::Scenario());
  CollectionIndex index("/maps", test::MemoryOptions(fileSystem, cache));
  // Atomic, because the notice may come from another thread than the one that reads the count.
  std::atomic<int> notices{0};
  index.SetChangesReady([&] { ++notices; });
  index.Start();
  while (!index.Progress().finished) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Leaves time for a late second notice to arrive before the count is checked. The wait above
  // polls Progress, which takes no changes; test::RunToEnd would take them and so allow further
  // notices.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(notices, 1);  // nobody took the first batch, so no second notice
  // One call hands over all the rows gathered so far, and the next finds nothing left.
  const IndexChanges changes = index.TakeChanges();
  EXPECT_EQ(changes.added.size(), 50u);
  EXPECT_TRUE(index.TakeChanges().Empty());
}

}  // namespace
}  // namespace tarvik::collection
