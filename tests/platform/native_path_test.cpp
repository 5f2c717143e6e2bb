/*
 * Checks how a path's text is cut into folder, file name and extension, and how folder and name
 * are joined again. No file is created for it, so the expected results rest on the text alone. The
 * table feeds one parameterised test, which also demands that the two halves add up to the whole
 * path; the plain tests after it cover extensions, the holding folder and separators.
 */
#include "platform/native_path.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvik::platform {
namespace {

struct PathCase {
  std::string path, directory, fileName;
};

class PathSplitTest : public testing::TestWithParam<PathCase> {};

TEST_P(PathSplitTest, SplitsAtTheLastSeparatorAndRebuildsThePath) {
  const auto& c = GetParam();
  EXPECT_EQ(DirectoryOf(c.path), c.directory);
  EXPECT_EQ(FileNameOf(c.path), c.fileName);
  EXPECT_EQ(DirectoryOf(c.path) + FileNameOf(c.path), c.path);
}

// The empty parts are cases of their own: no separator gives no folder, and a path ending in one
// gives no file name. Bytes that are not UTF-8 pass through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathSplitTest,
    testing::Values(PathCase{"/games/maps/alpha.pud", "/games/maps/", "alpha.pud"},
                    PathCase{"/games/", "/games/", ""}, PathCase{"alpha.pud", "", "alpha.pud"},
                    PathCase{"", "", ""}, PathCase{"/", "/", ""},
                    PathCase{"/maps/\xff\xfe name.pud", "/maps/", "\xff\xfe name.pud"},
                    PathCase{"/" + std::string(250, 'd') + "/a.pud", "/" + std::string(250, 'd') + "/",
                             "a.pud"}));

TEST(ExtensionOfTest, TakesTheFileNameFromItsLastDot) {
  EXPECT_EQ(ExtensionOf("/games/maps/alpha.pud"), ".pud");
  EXPECT_EQ(ExtensionOf("/games/maps/alpha.backup.SAV"), ".SAV");
  EXPECT_EQ(ExtensionOf("/games/maps.old/alpha"), "");
  EXPECT_EQ(ExtensionOf("/games/maps/alpha."), ".");
  EXPECT_EQ(ExtensionOf("/games/maps/.pud"), ".pud");
  EXPECT_EQ(ExtensionOf("/games/maps/"), "");
  EXPECT_EQ(ExtensionOf("alpha.pud"), ".pud");
  EXPECT_EQ(ExtensionOf(""), "");
  EXPECT_EQ(ExtensionOf("/maps/\xff.\xfe"), ".\xfe");
}

TEST(ParentDirOfTest, GivesTheHoldingFolderWithoutItsSeparator) {
  EXPECT_EQ(ParentDirOf("/games/war2/islands.pud"), "/games/war2");
  // The root is its own separator, so it is kept here; dropping it would leave an empty, relative
  // path.
  EXPECT_EQ(ParentDirOf("/islands.pud"), "/");
  EXPECT_EQ(ParentDirOf("islands.pud"), "");
  EXPECT_EQ(WithTrailingSeparator("/games/war2"), "/games/war2/");
  EXPECT_EQ(WithTrailingSeparator("/"), "/");
}

TEST(JoinPathTest, JoinsWithExactlyOneSeparator) {
  EXPECT_EQ(JoinPath("/", "a.pud"), "/a.pud");
  EXPECT_EQ(JoinPath("/maps", "a.pud"), "/maps/a.pud");
  EXPECT_EQ(JoinPath("/maps/", "a.pud"), "/maps/a.pud");
  EXPECT_EQ(WithoutTrailingSeparator("/maps//"), "/maps");
  EXPECT_EQ(WithoutTrailingSeparator("/"), "/");
}

}  // namespace
}  // namespace tarvik::platform
