// Files written whole or not at all: new, replacing, into a missing or unwritable folder.
#include "platform/whole_file_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <filesystem>
#include <map>

#include "real_files.h"

namespace tarvik::platform {
namespace {

namespace fs = std::filesystem;

// Writes files with WriteWholeFile into temporary folders and checks their bytes and permissions,
// or the errno of a refusal. Each test also looks at what the folder holds afterwards, so that a
// half-written or leftover file would show. Texts are turned into raw bytes by their length, so an
// empty one gives an empty file.
std::vector<std::byte> Bytes(const std::string& text) {
  const auto* start = reinterpret_cast<const std::byte*>(text.data());
  return {start, start + text.size()};
}

TEST(WholeFileWrite, WritesNewAndReplacingFilesWithTheirModeAndLeavesNothingElse) {
  test::TempDir folder;
  const struct {
    const char* name;
    std::string file;
    const char* before;  // nullptr: no file there yet
    std::string text;
    mode_t mode;
  } cases[] = {
      {"new", "a.png", nullptr, "first", 0600},
      {"replacing", "a.png", "first", "second, longer", 0644},
      {"empty", "b.html", nullptr, "", 0644},
      {"a large one", "c.bin", nullptr, std::string(300'000, 'x'), 0600},
  };
  // The order of the cases matters: "replacing" needs the a.png that "new" has written.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.File(c.file);
    // `before` only tells whether a file must be there already; its text is not compared.
    ASSERT_EQ(fs::exists(path), c.before != nullptr);
    ASSERT_TRUE(WriteWholeFile(path, Bytes(c.text), c.mode));
    EXPECT_EQ(test::ReadFileBytes(path), Bytes(c.text));
    // Neither 0600 nor 0644 has a bit of 022, so the mask changes nothing here and the file must
    // carry the very mode asked for.
    EXPECT_EQ(test::ModeOf(path) & 0777, c.mode & ~022 & 0777);
  }
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.Path())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  // Four writes leave three names, as a.png was written twice; a temporary file left behind would
  // be a fourth.
  EXPECT_EQ(names, (std::vector<std::string>{"a.png", "b.html", "c.bin"}));
}

TEST(WholeFileWrite, AMissingFolderOrANameThatCannotBeAFileChangesNothingAndSaysWhy) {
  test::TempDir folder;
  const std::string missing = folder.File("missing/a.png");
  // Cleared so that an errno from an earlier call cannot pass for the reason of this one.
  errno = 0;
  EXPECT_FALSE(WriteWholeFile(missing, Bytes("x"), 0600));
  EXPECT_EQ(errno, ENOENT);
  // Neither "missing" nor "deeper" exists yet, so one call has to make both levels.
  ASSERT_TRUE(MakeFolders(folder.File("missing/deeper"), 0700));
  EXPECT_TRUE(fs::is_directory(folder.File("missing/deeper")));
  EXPECT_TRUE(MakeFolders(folder.File("missing/deeper"), 0700));  // there already

  // A name that a folder holds, and a "folder" that is a file: refused, nothing left over.
  fs::create_directory(folder.File("taken"));
  folder.Write("plain", Bytes("plain"));
  // Taken once the folder and the file in the way are in place, so any difference at the end comes
  // from the refused writes.
  const std::map<std::string, test::EntryState> before = test::FolderState(folder.Path());
  for (const auto& [path, why] : {std::pair{folder.File("taken"), EISDIR}, {folder.File("plain/a.png"), ENOTDIR}}) {
    SCOPED_TRACE(path);
    errno = 0;
    EXPECT_FALSE(WriteWholeFile(path, Bytes("x"), 0600));
    EXPECT_EQ(errno, why);
  }
  EXPECT_EQ(test::FolderState(folder.Path()), before);
}

TEST(WholeFileWrite, AFolderThatCannotBeWrittenKeepsItsFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  test::TempDir folder;
  const std::string locked = folder.File("locked");
  fs::create_directory(locked);
  folder.Write("locked/a.png", Bytes("old"));
  // The folder can still be listed and entered, but no name in it can be made, replaced or
  // removed.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  errno = 0;
  EXPECT_FALSE(WriteWholeFile(locked + "/a.png", Bytes("new"), 0600));
  EXPECT_EQ(errno, EACCES);
  // The write permission comes back before the checks, as without it the file inside could not be
  // deleted at cleanup.
  fs::permissions(locked, fs::perms::owner_all);
  EXPECT_EQ(test::ReadFileBytes(locked + "/a.png"), Bytes("old"));
  // Exactly one entry means that the refused write left no temporary file beside the old one.
  EXPECT_EQ(std::distance(fs::directory_iterator(locked), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace tarvik::platform
