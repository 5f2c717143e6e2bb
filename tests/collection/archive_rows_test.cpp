// Maps inside archives in the collection: members are rows named after their archive, read
// from memory; members that cannot be read and damaged archives say why; the cache keeps
// members until their archive changes; the watch reads a changed archive again; members'
// thumbnails stay out of the file managers' shared cache. On the in-memory file system,
// with archives written by libarchive, and once on real zips.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>

#include "index_runs.h"
#include "samples/archive_builder.h"
#include "support/test_files.h"

namespace tarvik::collection {
namespace {

namespace fs = std::filesystem;
using samples::ArchiveEntry;
using samples::ArchiveFormat;
using samples::BuildArchive;
using samples::FileEntry;
using testing::HasSubstr;
using testing::StartsWith;

// The map sorts by path, which lets tests compare lists of paths directly. Rows sharing a path
// would collapse into one, so the sizes checked below count distinct paths. The rows are copies
// and outlive the index they came from.
std::map<std::string, CollectionRow> ByPath(const std::vector<CollectionRow>& rows) {
  std::map<std::string, CollectionRow> byPath;
  for (const CollectionRow& row : rows) byPath[row.path] = row;
  return byPath;
}

/// A folder of the in-memory file system, indexed again and again with one cache.
struct Shelf {
  // The cache folder and the files last as long as the shelf, while the index lives for one
  // opening. What a later opening knows in advance can therefore come only from the cache.
  test::TempDir cache;
  platform::MemoryFileSystem fileSystem;

  struct Opening {
    std::map<std::string, CollectionRow> rows;
    std::vector<std::string> messages;
    // Files opened for reading during this opening alone. 0 means the rows were served without
    // reading a file.
    std::size_t opens = 0;
    IndexProgress progress;
  };
  Opening Open(bool useCache = true) {
    // The file system counts over its whole life, so the count before the run is subtracted at the
    // end.
    const std::size_t opensBefore = fileSystem.OpensForReading();
    CollectionIndex index("/maps", test::MemoryOptions(fileSystem, cache, useCache));
    index.Start();
    const IndexChanges changes = test::RunToEnd(index);
    EXPECT_TRUE(changes.progress.finished);
    return {ByPath(index.Rows()), changes.messages, fileSystem.OpensForReading() - opensBefore, changes.progress};
  }
};

TEST(ArchiveRows, MembersOfEveryKindOfArchiveAreRowsNamedAfterTheirArchive) {
  const std::vector<std::byte> scenario = test::Scenario(0x50, true, "Packed");
  const std::vector<std::byte> savegame = samples::SavegameBuilder(32, 2).Owner(0, 0).Build();
  const struct {
    ArchiveFormat format;
    const char* name;
  } archives[] = {
      {ArchiveFormat::ZipStored, "pack.zip"}, {ArchiveFormat::ZipDeflated, "PACK.ZIP"},
      {ArchiveFormat::SevenZip, "pack.7z"},   {ArchiveFormat::Tar, "pack.tar"},
      {ArchiveFormat::TarGz, "pack.tar.gz"},
  };
  // Each format gets a fresh shelf, so that the three rows expected below belong to one archive
  // and the loose map.
  for (const auto& archive : archives) {
    SCOPED_TRACE(archive.name);
    Shelf shelf;
    const std::string path = std::string("/maps/sub/") + archive.name;
    shelf.fileSystem.AddFile("/maps/plain.pud", scenario);
    shelf.fileSystem.AddFile(path, BuildArchive(archive.format, {samples::FolderEntry("war/"),
                                                                 FileEntry("war/forest.pud", scenario),
                                                                 FileEntry("game.SAV", savegame),
                                                                 FileEntry("readme.txt", test::Noise(50, 1))}));
    const auto opening = shelf.Open(false);
    EXPECT_TRUE(opening.messages.empty()) << opening.messages[0];
    // Three rows: the loose map and the two members with map names. The folder entry and
    // readme.txt give none.
    ASSERT_EQ(opening.rows.size(), 3u);
    EXPECT_EQ(opening.progress.found, 3);
    EXPECT_EQ(opening.progress.examined, 3);

    // A member's path is the archive's path, then "!/", then its name inside. The display name
    // starts at the archive's own file name, and the folder is the archive's, relative to the
    // root: "sub" for /maps/sub/pack.zip.
    const CollectionRow& forest = opening.rows.at(path + "!/war/forest.pud");
    EXPECT_EQ(forest.displayName, std::string(archive.name) + "!/war/forest.pud");
    EXPECT_EQ(forest.folder, "sub");
    EXPECT_EQ(forest.archive, path);
    EXPECT_EQ(forest.verdict, TReadResult::ValidScenario);
    EXPECT_EQ(forest.description, "Packed");
    EXPECT_TRUE(forest.HasMinimap());
    // The size is that of the unpacked map, whatever the format made of it.
    EXPECT_EQ(forest.fileSize, static_cast<std::int64_t>(scenario.size()));
    const platform::MemoryFileSystem::File& file = *shelf.fileSystem.Find(path);
    EXPECT_EQ(forest.modifiedNs, file.modifiedNs) << "a member is dated by its archive";
    EXPECT_EQ(forest.inode, file.inode);
    EXPECT_EQ(opening.rows.at(path + "!/game.SAV").verdict, TReadResult::ValidSavegame);

    // A member holds the same map as a file of its own: they are grouped.
    const CollectionRow& plain = opening.rows.at("/maps/plain.pud");
    EXPECT_FALSE(plain.InArchive());
    // 0 stands for no group, so it is ruled out first; two ungrouped rows would otherwise pass as
    // equal.
    EXPECT_NE(plain.sameBytesGroup, 0u);
    EXPECT_EQ(plain.sameBytesGroup, forest.sameBytesGroup);
  }
}

TEST(ArchiveRows, MembersThatCannotBeReadAreRowsThatSayWhy) {
  const std::vector<std::byte> scenario = test::Scenario();
  ArchiveEntry bomb = FileEntry("bomb.pud", std::vector<std::byte>(1 << 16));
  bomb.repeatTo = 16u << 20;  // 16 MiB of zeros in a few KiB
  const struct {
    const char* what;
    std::vector<std::byte> archive;
    std::string member;
    std::string error;  ///< the start of the row's error; "" for a row that was read
  } cases[] = {
      {"encrypted", BuildArchive(ArchiveFormat::ZipDeflated, {FileEntry("secret.pud", scenario)}, "password"),
       "secret.pud", "Encrypted inside the archive; Tarvik asks no passphrase"},
      {"a link", BuildArchive(ArchiveFormat::ZipDeflated, {samples::LinkEntry("link.pud", "/etc/passwd")}), "link.pud",
       "Link inside the archive, not followed"},
      {"a name leading outside", BuildArchive(ArchiveFormat::ZipDeflated, {FileEntry("../up.pud", scenario)}), "../up.pud",
       "Name leads outside the archive, not read"},
      {"a damaged check sum",
       [&] {
         auto bytes = BuildArchive(ArchiveFormat::ZipStored, {FileEntry("flipped.pud", scenario)});
         // Flipping all the bits of one byte leaves the archive's structure readable, but the
         // member no longer matches its check sum. The member is stored uncompressed, so the
         // flipped byte is not met by a decompressor first.
         bytes[100] ^= std::byte{0xFF};
         return bytes;
       }(),
       "flipped.pud", "Damaged inside the archive: "},
      {"a zip bomb", BuildArchive(ArchiveFormat::ZipDeflated, {bomb}), "bomb.pud", ""},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.what);
    Shelf shelf;
    shelf.fileSystem.AddFile("/maps/odd.zip", each.archive);
    // A good map beside the odd archive shows that one unreadable member does not keep other files
    // from being read.
    shelf.fileSystem.AddFile("/maps/good.pud", scenario);
    const auto opening = shelf.Open(false);
    // Trouble with a single member belongs in its row. Messages are for archives that are damaged
    // as a whole, as the next test shows.
    EXPECT_TRUE(opening.messages.empty()) << opening.messages[0];
    ASSERT_EQ(opening.rows.size(), 2u);
    const CollectionRow& row = opening.rows.at("/maps/odd.zip!/" + each.member);
    EXPECT_FALSE(row.HasMinimap());
    // The zip bomb counts as read: it has a verdict and no error. Its size is 16 << 20 =
    // 16,777,216 bytes, far more than the archive itself holds. The verdict's value is left open.
    if (each.error.empty()) {
      EXPECT_TRUE(row.verdict.has_value());
      EXPECT_EQ(row.error, "");
      EXPECT_EQ(row.fileSize, 16 << 20) << "the size its header declares";
    } else {
      EXPECT_EQ(row.verdict, TReadResult::CannotOpen);
      EXPECT_THAT(row.error, StartsWith(each.error));
    }
    EXPECT_EQ(opening.rows.at("/maps/good.pud").verdict, TReadResult::ValidScenario);
  }
}

TEST(ArchiveRows, ADamagedArchiveIsAMessageAfterTheRowsOfWhatItHolds) {
  Shelf shelf;
  // Cut in the second member: the first reads, the second is damaged, the rest is lost.
  std::vector<std::byte> cut = BuildArchive(
      ArchiveFormat::ZipStored,
      {FileEntry("first.pud", test::Scenario()), FileEntry("second.pud", test::Noise(200'000, 3)),
       FileEntry("third.pud", test::Noise(200'000, 5))});
  // The two noise members are equally large and dwarf the rest, so the middle falls near the end
  // of the second one. The zip's directory, which stands at the end, is cut off as well.
  cut.resize(cut.size() / 2);
  shelf.fileSystem.AddFile("/maps/cut.zip", cut);
  // Noise under a zip name: it yields a message and no row. The empty file below yields neither.
  shelf.fileSystem.AddFile("/maps/foreign.zip", test::Noise(5000, 7));
  shelf.fileSystem.AddFile("/maps/being written.zip");  // empty: its writing has only begun
  const auto opening = shelf.Open();
  // The two messages may come in either order.
  EXPECT_THAT(opening.messages, testing::UnorderedElementsAre(StartsWith("Cannot read the archive /maps/cut.zip: "),
                                                              StartsWith("Cannot read the archive /maps/foreign.zip: ")));
  EXPECT_EQ(opening.rows.at("/maps/cut.zip!/first.pud").verdict, TReadResult::ValidScenario);
  // Stops the test if the row is missing, as at() below would throw.
  ASSERT_TRUE(opening.rows.contains("/maps/cut.zip!/second.pud"));
  EXPECT_THAT(opening.rows.at("/maps/cut.zip!/second.pud").error, StartsWith("Damaged"));
  EXPECT_EQ(opening.rows.size(), 2u);
  // The next opening shows the rows from the cache and says again what is wrong.
  const auto again = shelf.Open();
  EXPECT_EQ(again.messages.size(), 2u);
  EXPECT_EQ(again.rows.size(), 2u);
}

TEST(ArchiveRows, TheCacheKeepsMembersUntilTheirArchiveChanges) {
  Shelf shelf;
  // The tile makes the maps differ in content, and the description tells which version of a member
  // a row shows.
  const auto map = [](std::uint16_t tile, const char* description) { return test::Scenario(tile, true, description); };
  shelf.fileSystem.AddFile("/maps/a.zip", BuildArchive(ArchiveFormat::ZipDeflated,
                                                       {FileEntry("one.pud", map(0x50, "One")),
                                                        FileEntry("two.pud", map(0x51, "Two"))}));
  shelf.fileSystem.AddFile("/maps/b.tar.gz", BuildArchive(ArchiveFormat::TarGz, {FileEntry("three.pud", map(0x52, "Three"))}));
  // An archive without maps has no row, yet the cache must remember that it was looked at.
  // Otherwise the second opening would read it again.
  shelf.fileSystem.AddFile("/maps/music.zip", BuildArchive(ArchiveFormat::ZipStored, {FileEntry("song.ogg", test::Noise(900, 2))}));
  const auto first = shelf.Open();
  ASSERT_EQ(first.rows.size(), 3u);
  EXPECT_TRUE(first.messages.empty());

  // Nothing has changed since the first opening, so names, archive and progress must all come back
  // from the cache, with 3 found and 3 examined as if they had been read.
  const auto second = shelf.Open();
  EXPECT_EQ(second.opens, 0u) << "no archive is read again, not even one without maps";
  EXPECT_EQ(second.rows.size(), 3u);
  EXPECT_EQ(second.rows.at("/maps/a.zip!/two.pud").description, "Two");
  EXPECT_EQ(second.rows.at("/maps/a.zip!/two.pud").displayName, "a.zip!/two.pud");
  EXPECT_EQ(second.rows.at("/maps/a.zip!/two.pud").archive, "/maps/a.zip");
  EXPECT_EQ(second.progress.found, 3);
  EXPECT_EQ(second.progress.examined, 3);

  // Written again (a new time and inode): one member changed, one gone, one new.
  shelf.fileSystem.AddFile("/maps/a.zip", BuildArchive(ArchiveFormat::ZipDeflated,
                                                       {FileEntry("two.pud", map(0x51, "Two again")),
                                                        FileEntry("four.pud", map(0x53, "Four"))}));
  // The rows must follow the new content: one.pud goes, two.pud is examined afresh although its
  // name stayed, and four.pud appears. The member of b.tar.gz is kept without opening its archive.
  const auto third = shelf.Open();
  EXPECT_EQ(third.opens, 2u) << "a.zip alone: listed, then read in one pass for every member";
  EXPECT_FALSE(third.rows.contains("/maps/a.zip!/one.pud"));
  EXPECT_EQ(third.rows.at("/maps/a.zip!/two.pud").description, "Two again");
  EXPECT_EQ(third.rows.at("/maps/a.zip!/four.pud").description, "Four");
  EXPECT_TRUE(third.rows.contains("/maps/b.tar.gz!/three.pud"));

  // The same bytes with only a new time are read again too.
  shelf.fileSystem.Find("/maps/b.tar.gz")->modifiedNs += 1;
  EXPECT_EQ(shelf.Open().opens, 2u);

  // An archive deleted takes its members along, for good.
  shelf.fileSystem.Vanish("/maps/a.zip");
  const auto fourth = shelf.Open();
  // What remains is three.pud; music.zip is still there but has no row.
  EXPECT_EQ(fourth.rows.size(), 1u);
  // A further opening shows that the deleted members left the cache too, and did not merely stay
  // hidden once.
  const auto fifth = shelf.Open();
  EXPECT_EQ(fifth.opens, 0u);
  EXPECT_EQ(fifth.rows.size(), 1u);
  EXPECT_TRUE(fifth.rows.contains("/maps/b.tar.gz!/three.pud"));
}

TEST(ArchiveRows, ACacheThatLostOrGainedAMemberReadsTheArchiveAgain) {
  // Each statement makes the cache disagree with itself about what a.zip holds. The paths are cast
  // because they are stored as blobs, and SQLite never treats a text value as equal to a blob:
  // without the cast the conditions would match nothing.
  const struct {
    const char* what;
    const char* sql;
  } damages[] = {
      {"a member's row lost", "DELETE FROM files WHERE path = CAST('/maps/a.zip!/two.pud' AS BLOB)"},
      {"a member's row renamed",
       "UPDATE files SET path = CAST('/maps/a.zip!/ghost.pud' AS BLOB) WHERE path = CAST('/maps/a.zip!/two.pud' AS BLOB)"},
      {"a row claimed by an archive",
       "UPDATE files SET archive = CAST('/maps/a.zip' AS BLOB), path = CAST('/maps/a.zip!/b.pud' AS BLOB)"
       " WHERE path = CAST('/maps/b.pud' AS BLOB)"},
      {"the archive forgotten", "DELETE FROM archives"},
  };
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.what);
    Shelf shelf;
    shelf.fileSystem.AddFile("/maps/a.zip", BuildArchive(ArchiveFormat::ZipDeflated, {FileEntry("one.pud", test::Scenario()),
                                                                                      FileEntry("two.pud", test::Scenario(0x51))}));
    shelf.fileSystem.AddFile("/maps/b.pud", test::Scenario(0x52));
    const auto first = shelf.Open();
    ASSERT_EQ(first.rows.size(), 3u);
    sqlite3* database = nullptr;
    // Shelf::Open has destroyed its index by now, so the database is changed between two openings,
    // not under a running one.
    ASSERT_EQ(sqlite3_open((shelf.cache.File("tarvik") + "/collection.sqlite3").c_str(), &database), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(database, damage.sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(database);
    // A statement that matches no row also succeeds, and the test would then pass without having
    // damaged anything.
    EXPECT_GE(sqlite3_changes(database), 1) << "the damage was done";
    sqlite3_close(database);
    const auto second = shelf.Open();
    std::vector<std::string> paths;
    // The map hands out the paths in sorted order, so they can be compared with a fixed list.
    for (const auto& [path, row] : second.rows) paths.push_back(path);
    EXPECT_EQ(paths, (std::vector<std::string>{"/maps/a.zip!/one.pud", "/maps/a.zip!/two.pud", "/maps/b.pud"}));
    // In the third case b.pud had been turned into a member of a.zip. It must come back as a loose
    // file, and its false member must be gone.
    EXPECT_FALSE(second.rows.at("/maps/b.pud").InArchive());
    // Mending the rows shown is not enough: the repair must also reach the database, or this
    // opening would read the archive once more.
    EXPECT_EQ(shelf.Open().opens, 0u) << "mended, the cache serves again";
  }
}

TEST(ArchiveRows, TheWatchReadsAnArchiveAgainWhenItChanges) {
  test::TempDir cache;
  platform::MemoryFileSystem fileSystem;
  fileSystem.AddFile("/maps/a.zip", BuildArchive(ArchiveFormat::ZipStored, {FileEntry("one.pud", test::Scenario())}));
  auto options = test::MemoryOptions(fileSystem, cache);
  auto watch = std::make_unique<platform::MemoryFolderWatch>();
  // The reference is taken before the pointer moves into the options and on into the index. Moving
  // a unique_ptr leaves the object in place, so the test can still announce changes through it.
  platform::MemoryFolderWatch& announcer = *watch;
  options.watch = std::move(watch);
  CollectionIndex index("/maps", std::move(options));
  index.Start();
  test::RunToEnd(index);
  // Copied now, to be compared after the archive has been read again.
  const RowId one = ByPath(index.Rows()).at("/maps/a.zip!/one.pud").id;
  using Kind = platform::FolderChange::Kind;

  const auto rows = [&] {
    std::vector<std::string> paths;
    for (const auto& [path, row] : ByPath(index.Rows())) paths.push_back(path);
    return paths;
  };
  // The steps build on one another and must run in this order: the archive is rewritten, renamed,
  // joined by a second one, then removed. Each lists the complete rows expected afterwards. The
  // new name b.7z.zip contains another archive ending, and its members must still be found.
  const struct {
    const char* what;
    std::function<void()> change;
    platform::FolderChange told;
    std::vector<std::string> rows;
  } steps[] = {
      {"written again",
       [&] {
         fileSystem.AddFile("/maps/a.zip", BuildArchive(ArchiveFormat::ZipStored, {FileEntry("one.pud", test::Scenario(0x51, true, "Changed")),
                                                                                   FileEntry("two.pud", test::Scenario())}));
       },
       {Kind::FileChanged, "/maps/a.zip", {}},
       {"/maps/a.zip!/one.pud", "/maps/a.zip!/two.pud"}},
      {"renamed", [&] { ASSERT_TRUE(fileSystem.MoveFile("/maps/a.zip", "/maps/b.7z.zip")); },
       {Kind::FileRenamed, "/maps/a.zip", "/maps/b.7z.zip"},
       {"/maps/b.7z.zip!/one.pud", "/maps/b.7z.zip!/two.pud"}},
      {"added", [&] { fileSystem.AddFile("/maps/c.tar", BuildArchive(ArchiveFormat::Tar, {FileEntry("x.sav", test::Scenario())})); },
       {Kind::FileAdded, "/maps/c.tar", {}},
       {"/maps/b.7z.zip!/one.pud", "/maps/b.7z.zip!/two.pud", "/maps/c.tar!/x.sav"}},
      {"removed", [&] { fileSystem.Vanish("/maps/b.7z.zip"); },
       {Kind::FileRemoved, "/maps/b.7z.zip", {}},
       {"/maps/c.tar!/x.sav"}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    // The file system changes first and the watch tells of it second, so that the index finds the
    // new state when it looks.
    step.change();
    ASSERT_TRUE(announcer.Announce({step.told}));
    test::RunToEnd(index);
    EXPECT_EQ(rows(), step.rows);
    // Checked after the first step alone, since the next one renames a.zip and this path no longer
    // exists.
    if (std::string(step.what) == "written again") {
      EXPECT_EQ(ByPath(index.Rows()).at("/maps/a.zip!/one.pud").id, one) << "a member read again keeps its id";
      EXPECT_EQ(ByPath(index.Rows()).at("/maps/a.zip!/one.pud").description, "Changed");
    }
  }
}

TEST(ArchiveRows, MemberThumbnailsStayOutOfTheSharedCache) {
  test::TempDir cache;
  platform::MemoryFileSystem fileSystem;
  fileSystem.AddFile("/maps/a.zip", BuildArchive(ArchiveFormat::ZipDeflated, {FileEntry("one.pud", test::Scenario())}));
  CollectionIndex index("/maps", test::MemoryOptions(fileSystem, cache));
  index.Start();
  test::RunToEnd(index);
  ASSERT_EQ(index.Rows().size(), 1u);
  index.RequestThumbnail(index.Rows()[0].id, ThumbnailSize::Normal);
  const IndexChanges changes = test::RunToEnd(index);
  ASSERT_EQ(changes.thumbnails.size(), 1u);
  const std::string png = changes.thumbnails[0].pngPath;
  // The picture lies in Tarvik's own folder, and the shared folder beside it must not even have
  // been created.
  EXPECT_THAT(png, StartsWith(cache.File("tarvik") + "/thumbnails/normal/"));
  EXPECT_TRUE(fs::exists(png));
  EXPECT_FALSE(fs::exists(cache.File("thumbnails"))) << "nothing in the file managers' cache";
  // Asked again, the thumbnail is taken as it is: the archive is not read.
  const std::size_t opens = fileSystem.OpensForReading();
  index.RequestThumbnail(index.Rows()[0].id, ThumbnailSize::Normal);
  // The same path and an unchanged count together show that the finished picture was reused. at(0)
  // throws if no thumbnail came back.
  EXPECT_EQ(test::RunToEnd(index).thumbnails.at(0).pngPath, png);
  EXPECT_EQ(fileSystem.OpensForReading(), opens);
}

TEST(ArchiveRows, RealZipsOnDiskAreRead) {
  const test::TempDir folder, cache;
  fs::create_directories(folder.File("maps"));
  folder.Write("maps/pack.zip", BuildArchive(ArchiveFormat::ZipDeflated, {FileEntry("in/war.pud", test::Scenario())}));
  folder.Write("maps/loose.pud", test::Scenario());
  // Built by hand rather than with MemoryOptions, so the index works on the real disk. Both cache
  // folders are set to a temporary place, which keeps the test away from the user's own caches.
  IndexOptions options;
  options.cacheFolder = cache.File("tarvik");
  options.thumbnailFolder = cache.File("thumbnails");
  options.threads = 2;
  const std::string root = folder.File("maps");
  CollectionIndex index(root, std::move(options));
  index.Start();
  test::RunToEnd(index);
  const auto rows = ByPath(index.Rows());
  ASSERT_EQ(rows.size(), 2u);
  const CollectionRow& member = rows.at(root + "/pack.zip!/in/war.pud");
  EXPECT_EQ(member.verdict, TReadResult::ValidScenario);
  // The member and the loose file hold the same map, so they must share a group, and the next
  // check rules out the 0 of ungrouped rows.
  EXPECT_EQ(member.sameBytesGroup, rows.at(root + "/loose.pud").sameBytesGroup);
  EXPECT_NE(member.sameBytesGroup, 0u);
  // The real inode cannot be known in advance, so the test asks only that one was recorded.
  EXPECT_NE(member.inode, 0u);
}

}  // namespace
}  // namespace tarvik::collection
