/*
 * Checks which file names count as maps or savegames, and how command line arguments become the
 * list of paths to examine. The fixture builds a small tree of empty files, folders and links; a
 * test may add to it, then passes arguments through Collect to CollectFiles. The paths come back
 * as the result, while folders that cannot be read land in the fixture's problems. Most
 * expectations name the complete list, so both order and omissions count.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "cli/file_walk.h"
#include "support/test_files.h"

namespace tarvik::cli {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;

// The extension must end the name and include its dot: ".pud" alone matches, "pud" and "a.sav~" do
// not.
TEST(IsUserFileName, MatchesBothExtensionsWithoutRegardToCase) {
  for (const char* name : {"a.pud", "A.PUD", "b.Sav", ".pud", "x.y.sav"}) EXPECT_TRUE(IsUserFileName(name)) << name;
  for (const char* name : {"a.pu", "pud", "a.pud.txt", "a_pud", "a.sav~", ""}) EXPECT_FALSE(IsUserFileName(name)) << name;
}

class CollectFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    root = dir.File("maps");
    fs::create_directories(root + "/sub");
    // A folder named like a map must be entered, not listed as a file.
    fs::create_directories(root + "/m.pud");
    for (const char* name : {"b.pud", "A.PUD", "c.Sav", "d.txt", "sub/x.pud", "m.pud/inner.pud"})
      dir.Write(std::string("maps/") + name, {});
    fs::create_symlink("b.pud", root + "/link.pud");
    // The target does not exist, yet the walk still lists the link.
    fs::create_symlink("nowhere.pud", root + "/gone.pud");
  }

  std::vector<std::string> Collect(const std::vector<std::string>& arguments, bool recursive = true) {
    return CollectFiles(arguments, recursive, problems);
  }

  test::TempDir dir;
  std::string root;
  std::vector<WalkProblem> problems;
};

TEST_F(CollectFilesTest, WalksEachFolderInByteOrderAndSkipsALoop) {
  fs::create_directory_symlink("..", root + "/sub/loop");
  // Capitals sort before small letters in byte order, so A.PUD precedes b.pud; d.txt is dropped
  // for its extension.
  EXPECT_THAT(Collect({root}),
              ElementsAre(root + "/A.PUD", root + "/b.pud", root + "/c.Sav", root + "/gone.pud",
                          root + "/link.pud", root + "/m.pud/inner.pud", root + "/sub/x.pud"));
  EXPECT_THAT(problems, IsEmpty());
}

TEST_F(CollectFilesTest, KeepsFileArgumentsWhateverTheirNamesAndInTheirPlace) {
  // The extension filter applies only inside folders, and sub is replaced by its contents in its
  // own place.
  EXPECT_THAT(Collect({root + "/d.txt", root + "/sub", "missing.pud"}),
              ElementsAre(root + "/d.txt", root + "/sub/x.pud", "missing.pud"));
}

TEST_F(CollectFilesTest, FolderWithTrailingSeparatorGivesNoDoubleSeparator) {
  EXPECT_THAT(Collect({root + "/sub/"}), ElementsAre(root + "/sub/x.pud"));
}

TEST_F(CollectFilesTest, WithoutRecursionTheArgumentsStayAsTheyAre) {
  EXPECT_THAT(Collect({root, "a.pud"}, false), ElementsAre(root, "a.pud"));
}

TEST_F(CollectFilesTest, LinkToAFolderOutsideTheWalkIsFollowed) {
  fs::create_directories(dir.File("elsewhere"));
  dir.Write("elsewhere/y.sav", {});
  // The target is resolved from maps/sub, so two steps up reach the temporary folder. The path
  // listed keeps the link's name, not the target's.
  fs::create_directory_symlink("../../elsewhere", root + "/sub/outside");
  EXPECT_THAT(Collect({root + "/sub"}), ElementsAre(root + "/sub/outside/y.sav", root + "/sub/x.pud"));
}

TEST_F(CollectFilesTest, NamesThatAreNoUtf8AreKeptByteForByte) {
  // E9 would open a longer UTF-8 sequence, but a dot follows, so the name is not valid UTF-8.
  dir.Write("maps/sub/caf\xE9.PUD", {});
  EXPECT_THAT(Collect({root + "/sub"}), ElementsAre(root + "/sub/caf\xE9.PUD", root + "/sub/x.pud"));
}

TEST_F(CollectFilesTest, UnreadableFolderIsReportedAndTheWalkGoesOn) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every folder";
  fs::permissions(root + "/sub", fs::perms::none);
  EXPECT_THAT(Collect({root + "/m.pud", root + "/sub"}), ElementsAre(root + "/m.pud/inner.pud"));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].path, root + "/sub");
  // The wording belongs to the system, so only its presence is checked.
  EXPECT_FALSE(problems[0].systemText.empty());
}

}  // namespace
}  // namespace tarvik::cli
