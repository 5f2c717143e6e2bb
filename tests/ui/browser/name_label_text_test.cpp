// The name label: a path of up to 40 characters whole, a longer one shortened around
// " ... " so that the file name stays whole.
#include <gtest/gtest.h>

#include "ui/Openpud/name_label_text.h"

namespace tarvik::ui {
namespace {

struct NameCase {
  const char* path;
  const char* shown;  ///< after "File Name : "
};

class NameLabelTextTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameLabelTextTest, ShortensLongPathsAroundTheFileName) {
  EXPECT_EQ(NameLabelText(QString::fromUtf8(GetParam().path)),
            QStringLiteral("File Name : ") + QString::fromUtf8(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, NameLabelTextTest,
    ::testing::Values(
        NameCase{"", ""},
        NameCase{"/maps/a.pud", "/maps/a.pud"},
        // 39 and exactly 40 characters: whole
        NameCase{"/home/player/warcraft/maps/castle12.pud", "/home/player/warcraft/maps/castle12.pud"},
        NameCase{"/home/player/warcraft/maps1/castle12.pud", "/home/player/warcraft/maps1/castle12.pud"},
        // 41 characters, a name of 12: 23 directory characters, " ... ", the name (40)
        NameCase{"/home/player/warcraft/maps12/castle12.pud", "/home/player/warcraft/m ... castle12.pud"},
        // a name of 34 characters keeps one directory character
        NameCase{"/games/warcraft/a-file-name-of-34-characters-a.pud", "/ ... a-file-name-of-34-characters-a.pud"},
        // a name of 35 or more: no directory characters at all
        NameCase{"/games/warcraft/a-file-name-of-35-characters-ab.pud", " ... a-file-name-of-35-characters-ab.pud"},
        NameCase{"/g/an-even-longer-file-name-of-45-characters.pud", " ... an-even-longer-file-name-of-45-characters.pud"}));

TEST(NameLabelText, A41CharacterPathWithAShortNameShowsFortyCharacters) {
  const QString path = QStringLiteral("/home/player/warcraft/maps12/castle12.pud");
  ASSERT_EQ(path.size(), 41);
  EXPECT_EQ(NameLabelText(path).size(), QStringLiteral("File Name : ").size() + 40);
}

}  // namespace
}  // namespace tarvik::ui
