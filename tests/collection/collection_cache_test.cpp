// The cache of the collection: a second opening reads no file, a changed one is read
// again; a damaged, locked, outdated or unwritable database is no crash and loses nothing.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "collection/collection_cache.h"
#include "index_runs.h"

namespace tarvik::collection {
namespace {

namespace fs = std::filesystem;

/// A row without what one index run gives it alone (id and groups), to compare runs.
std::map<std::string, std::string> Contents(const std::vector<CollectionRow>& rows) {
  std::map<std::string, std::string> contents;
  for (const CollectionRow& row : rows) {
    contents[row.path] = row.displayName + "|" + row.folder + "|" + row.verdictName + "|" + row.error + "|" +
                         row.damageId + "|" + row.description + "|" + row.era + "|" + std::to_string(row.mapSize) +
                         "|" + std::to_string(row.humanPlayers) + "|" + std::to_string(row.version) + "|" +
                         std::to_string(row.goldMines) + "|" + std::to_string(row.goldTotal) + "|" +
                         std::to_string(row.fileSize) + "|" + std::to_string(row.modifiedNs) + "|" +
                         std::to_string(row.inode) + "|" + std::to_string(row.sameMapGroup != 0) +
                         std::to_string(row.sameTerrainGroup != 0);
  }
  return contents;
}

struct Library {
  test::TempDir cache;
  platform::MemoryFileSystem fileSystem;

  Library() {
    fileSystem.AddFile("/maps/a.pud", test::Scenario(0x50));
    fileSystem.AddFile("/maps/a copy.pud", test::Scenario(0x50));
    fileSystem.AddFile("/maps/b.pud", test::Scenario(0x51, false, "Other"));
    fileSystem.AddFile("/maps/sub/broken.pud", samples::ScenarioBuilder().Version(18).Build());
    fileSystem.AddFile("/maps/sub/game.sav", samples::SavegameBuilder().Build());
    fileSystem.AddFile("/maps/foreign.pud", std::vector<std::byte>(100, std::byte{7}));
  }

  std::string DatabasePath() const { return cache.File("tarvik") + "/collection.sqlite3"; }

  /// One opening of the index: its rows and messages, and the files it opened.
  struct Opening {
    std::vector<CollectionRow> rows;
    std::vector<std::string> messages;
    std::size_t opens = 0;
    std::size_t firstBatch = 0;
  };
  Opening Open() {
    const std::size_t opensBefore = fileSystem.OpensForReading();
    CollectionIndex index("/maps", test::MemoryOptions(fileSystem, cache));
    index.Start();
    const IndexChanges changes = test::RunToEnd(index);
    return {index.Rows(), changes.messages, fileSystem.OpensForReading() - opensBefore, 0};
  }
};

TEST(CollectionCache, ASecondOpeningReadsNoFileAndGivesTheSameRows) {
  Library library;
  const auto first = library.Open();
  EXPECT_EQ(first.opens, 6u + 2u);  // a and its copy a second time, for their digests: their keys meet
  EXPECT_TRUE(first.messages.empty());
  EXPECT_TRUE(fs::exists(library.DatabasePath()));
  const auto second = library.Open();
  EXPECT_EQ(second.opens, 0u);
  EXPECT_TRUE(second.messages.empty());
  EXPECT_EQ(Contents(second.rows), Contents(first.rows));
}

TEST(CollectionCache, GivesEveryCachedRowInTheFirstBatch) {
  Library library;
  library.Open();
  CollectionIndex index("/maps", test::MemoryOptions(library.fileSystem, library.cache));
  index.Start();
  // The cached rows come before the walk: wait for the first rows only.
  IndexChanges first;
  for (int i = 0; i < 5000 && first.added.empty(); ++i) {
    first = index.TakeChanges();
    if (first.added.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(first.added.size(), 6u);
}

TEST(CollectionCache, ReadsAgainOnlyWhatChanged) {
  Library library;
  library.Open();
  library.fileSystem.AddFile("/maps/b.pud", test::Scenario(0x50, true, "Now like a"));  // new inode and time
  library.fileSystem.Find("/maps/foreign.pud")->modifiedNs += 1;
  library.fileSystem.Vanish("/maps/sub/game.sav");
  library.fileSystem.AddFile("/maps/new.pud", test::Scenario(0x52));
  const auto second = library.Open();
  EXPECT_EQ(second.opens, 3u);  // b, foreign, new; none of them meets another file
  const auto rows = Contents(second.rows);
  EXPECT_EQ(rows.size(), 6u);
  EXPECT_FALSE(rows.contains("/maps/sub/game.sav"));
  EXPECT_NE(rows.at("/maps/b.pud").find("Now like a"), std::string::npos);
  // The third opening finds all of it in the cache, the removal too.
  const auto third = library.Open();
  EXPECT_EQ(third.opens, 0u);
  EXPECT_EQ(Contents(third.rows), rows);
}

// A file whose quick keys meet no other's is never hashed in full; when a copy of it comes
// later, both are read again for their digests, and grouped.
TEST(CollectionCache, AFileThatMeetsNoneIsHashedOnlyWhenACopyComes) {
  Library library;
  library.fileSystem.Vanish("/maps/a copy.pud");
  const auto first = library.Open();
  EXPECT_EQ(first.opens, 5u);
  auto groupOf = [](const Library::Opening& opening, const std::string& path) {
    for (const CollectionRow& row : opening.rows)
      if (row.path == path) return row.sameBytesGroup;
    return ~0u;
  };
  EXPECT_EQ(groupOf(first, "/maps/a.pud"), 0u);

  library.fileSystem.AddFile("/maps/a again.pud", test::Scenario(0x50));
  const auto second = library.Open();
  EXPECT_EQ(second.opens, 1u + 2u);  // the copy, then the copy and a for their digests
  EXPECT_NE(groupOf(second, "/maps/a.pud"), 0u);
  EXPECT_EQ(groupOf(second, "/maps/a.pud"), groupOf(second, "/maps/a again.pud"));
  const auto third = library.Open();
  EXPECT_EQ(third.opens, 0u);
  EXPECT_EQ(Contents(third.rows), Contents(second.rows));
}

// A file of a group that changes where its key does not look (a map's description) is
// hashed again and stays in its group, whether it stood first for its key or not.
TEST(CollectionCache, AFileOfAGroupThatChangesIsHashedAgain) {
  for (const char* changing : {"/maps/one.pud", "/maps/two.pud"}) {
    SCOPED_TRACE(changing);
    test::TempDir cache;
    platform::MemoryFileSystem fileSystem;
    auto map = [](const std::string& description) {
      return samples::ScenarioBuilder(32).FillTiles(0x0010).Description(description).SectionHeaders().Build();
    };
    fileSystem.AddFile("/maps/one.pud", map("one"));
    fileSystem.AddFile("/maps/two.pud", map("two"));
    auto open = [&] {
      CollectionIndex index("/maps", test::MemoryOptions(fileSystem, cache));
      index.Start();
      test::RunToEnd(index);
      std::map<std::string, std::uint32_t> groups;
      for (const CollectionRow& row : index.Rows()) groups[row.path] = row.sameMapGroup;
      return groups;
    };
    auto groups = open();
    ASSERT_NE(groups["/maps/one.pud"], 0u);
    EXPECT_EQ(groups["/maps/one.pud"], groups["/maps/two.pud"]);
    fileSystem.AddFile(changing, map("changed"));
    groups = open();
    EXPECT_NE(groups["/maps/one.pud"], 0u);
    EXPECT_EQ(groups["/maps/one.pud"], groups["/maps/two.pud"]);
  }
}

TEST(CollectionCache, ADamagedDatabaseIsNeverACrashAndLosesNoRow) {
  Library fresh;
  const auto expected = Contents(fresh.Open().rows);
  const auto size = fs::file_size(fresh.DatabasePath());
  struct Damage {
    const char* name;
    std::function<void(const std::string& path)> apply;
    bool rebuilt;  ///< the damage must be found and the cache made anew
  };
  const auto flip = [](std::uintmax_t offset, int count) {
    return [offset, count](const std::string& path) {
      std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
      for (int i = 0; i < count; ++i) {
        file.seekg(static_cast<std::streamoff>(offset + i));
        const char byte = static_cast<char>(file.get() ^ 0x5A);
        file.seekp(static_cast<std::streamoff>(offset + i));
        file.put(byte);
      }
    };
  };
  const auto change = [](const char* sql) {
    return [sql](const std::string& path) {
      sqlite3* database = nullptr;
      sqlite3_open(path.c_str(), &database);
      ASSERT_EQ(sqlite3_exec(database, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(database);
      sqlite3_close(database);
    };
  };
  const Damage damages[] = {
      {"the magic text", flip(0, 4), true},
      {"the page size", flip(16, 2), true},
      {"the first page's tree", flip(100, 8), true},
      {"the second page's head", flip(4096, 16), true},
      {"inside the rows", flip(4096 + 200, 64), false},
      {"the last bytes", flip(size - 64, 64), false},
      {"every 97th byte", [&](const std::string& path) { for (std::uintmax_t at = 0; at < size; at += 97) flip(at, 1)(path); }, false},
      {"cut in half", [&](const std::string& path) { fs::resize_file(path, size / 2); }, false},
      {"emptied", [&](const std::string& path) { fs::resize_file(path, 0); }, false},
      {"a text file", [](const std::string& path) { std::ofstream(path) << "not a database\n"; }, true},
      {"the table dropped", change("DROP TABLE files"), true},
      // A schema of someone else's making is not trusted, even with the tables in it.
      {"a trigger added", change("CREATE TRIGGER t AFTER INSERT ON files BEGIN DELETE FROM files; END"), true},
      {"an index on an expression", change("CREATE INDEX i ON files(length(path) / 0)"), true},
      {"the table a view", change("DROP TABLE files; CREATE VIEW files AS SELECT * FROM archives"), true},
      {"the version gone, other tables made",
       change("PRAGMA user_version = 0; DROP TABLE files; DROP TABLE archives; CREATE TABLE other (x)"), true},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    Library library;
    library.Open();
    damage.apply(library.DatabasePath());
    const auto opening = library.Open();
    // Damage that SQLite cannot see may change the texts of cached rows; the files are
    // all there, each once, whatever happened.
    std::set<std::string> paths;
    for (const CollectionRow& row : opening.rows) paths.insert(row.path);
    EXPECT_EQ(paths.size(), expected.size());
    EXPECT_EQ(opening.rows.size(), expected.size());
    if (damage.rebuilt) {
      ASSERT_FALSE(opening.messages.empty());
      EXPECT_EQ(opening.messages[0], "The collection cache was damaged; it is being rebuilt.");
      EXPECT_EQ(Contents(opening.rows), expected);
      EXPECT_EQ(library.Open().opens, 0u);  // rebuilt, it serves the next opening
    }
  }
}

TEST(CollectionCache, ADatabaseOfAnotherVersionIsRebuilt) {
  Library library;
  const auto expected = Contents(library.Open().rows);
  sqlite3* database = nullptr;
  sqlite3_open(library.DatabasePath().c_str(), &database);
  sqlite3_exec(database, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
  sqlite3_close(database);
  const auto opening = library.Open();
  ASSERT_EQ(opening.messages.size(), 1u) << opening.messages[0];
  EXPECT_EQ(opening.messages[0], "The collection cache was from an older version of Tarvik; it is being rebuilt.");
  EXPECT_EQ(opening.opens, 6u + 2u);
  EXPECT_EQ(Contents(opening.rows), expected);
  EXPECT_EQ(library.Open().opens, 0u);
}

TEST(CollectionCache, LockedByASecondTarvikTheIndexWorksWithoutIt) {
  Library library;
  const auto expected = Contents(library.Open().rows);
  sqlite3* other = nullptr;
  sqlite3_open(library.DatabasePath().c_str(), &other);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  const auto opening = library.Open();
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  ASSERT_EQ(opening.messages.size(), 1u);
  EXPECT_EQ(opening.messages[0],
            "The collection cache cannot be used (in use by another Tarvik); maps are read without it.");
  EXPECT_EQ(Contents(opening.rows), expected);
  EXPECT_EQ(library.Open().opens, 0u);  // the cache itself was left as it was
}

TEST(CollectionCache, ACacheThatCannotBeMadeIsAMessage) {
  Library library;
  std::ofstream(library.cache.File("tarvik")) << "a file where the cache folder should be";
  const auto opening = library.Open();
  ASSERT_EQ(opening.messages.size(), 1u);
  EXPECT_TRUE(opening.messages[0].starts_with("The collection cache cannot be used (")) << opening.messages[0];
  EXPECT_EQ(opening.rows.size(), 6u);
}

TEST(CollectionCache, KeepsTheRowsOfEachFolderApart) {
  Library library;
  library.fileSystem.AddFile("/maps2/x.pud", test::Scenario());
  library.fileSystem.AddFile("/maps/inner/y.pud", test::Scenario());
  library.Open();
  CollectionIndex inner("/maps/inner", test::MemoryOptions(library.fileSystem, library.cache));
  inner.Start();
  test::RunToEnd(inner);
  ASSERT_EQ(inner.Rows().size(), 1u);
  EXPECT_EQ(inner.Rows()[0].path, "/maps/inner/y.pud");
  EXPECT_EQ(library.Open().rows.size(), 7u);
}

}  // namespace
}  // namespace tarvik::collection
