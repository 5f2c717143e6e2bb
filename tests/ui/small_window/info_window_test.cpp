// The additional-information window: the record of the selected file as one block of
// tab-aligned text, its base name over the first line, and a layout that follows the text.

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>


#include "about_test_support.h"
#include "platform/memory_file_system.h"
#include "samples/map_builder.h"
#include "support/reading.h"
#include "ui/Abouttxt/classic_tab_stops.h"
#include "ui/Abouttxt/info_window_text.h"
#include "ui/controls/bevel.h"
#include "ui/controls/image_box.h"
#include "ui/controls/text_label.h"

namespace tarvik::test {
namespace {

// Fixed locales, so that the expected dates do not depend on the settings of the machine running
// the tests.
const QLocale kUnitedStates(QLocale::English, QLocale::UnitedStates);
const QLocale kGermany(QLocale::German, QLocale::Germany);

// 9 July 2003, 13:05:08, packed as DOS date and time.
constexpr std::int32_t kJulyAfternoon = (23 << 25) | (7 << 21) | (9 << 16) | (13 << 11) | (5 << 5) | 4;
// The same day with the low 16 bits zero, which is 00:00:00. In the constant above they hold 13
// hours, 5 minutes and 4 two-second steps, hence 13:05:08; the year field counts from 1980, so 23
// is 2003.
constexpr std::int32_t kJulyMidnight = (23 << 25) | (7 << 21) | (9 << 16);

// Empty parts are kept, so blank lines count and the line numbers used in the tests stay fixed.
QStringList LinesOf(const ui::TextLabel& label) { return label.text().split(QChar(u'\r')); }

class InfoWindowTest : public SmallWindowTest {
 protected:
  /// Puts `bytes` on the in-memory disk as `name` in the maps folder; returns its path.
  std::string Put(const std::string& name, const std::vector<std::byte>& bytes) {
    // `name` may contain a folder of its own, as the long-path test uses it.
    const std::string path = "/home/player/maps/" + name;
    disk_.AddFile(path, bytes);
    return path;
  }
  // Reads `path` from the in-memory disk as the browser does and opens the information
  // window with it selected.
  void OpenFor(const std::string& path, const QLocale& locale = kUnitedStates) { OpenFor(path, locale, disk_); }
  void OpenFor(const std::string& path, const QLocale& locale, platform::FileSystem& files) {
    // Returns nothing because gtest's ASSERT macros need a void function. The file really goes
    // through the reader, and the resulting record replaces the one the fixture prepared.
    Reading reading;
    reading.ReadPath(path, files);
    ASSERT_TRUE(reading.result == TReadResult::ValidScenario || reading.result == TReadResult::ValidSavegame);
    Browser().info = reading.info;
    Browser().path = path;
    // Set before OKend(), so that the date is written in this locale when the window opens.
    Form().setDateLocale(locale);
    Form().OKend();
    ASSERT_TRUE(Form().isVisible());
  }
  QStringList Lines() { return LinesOf(*Form().lab1()); }

  platform::MemoryFileSystem disk_;
};

TEST_F(InfoWindowTest, ShowsTheFiguresOfARealScenario) {
  TARVIK_REQUIRE_REALDATA(realdata);
  const std::string path = (realdata / "war2tools/cibola.pud").string();
  OpenFor(path, kUnitedStates, platform::RealFileSystem());
  const QStringList lines = Lines();
  ASSERT_EQ(lines.size(), 25);
  EXPECT_EQ(lines[0], QStringLiteral("\t\t: "));
  EXPECT_EQ(lines[2], QStringLiteral("Source      \t: ") + QString::fromStdString(path));
  EXPECT_EQ(lines[3], QStringLiteral("File size     \t: 122350 Bytes"));
  // The date of a file on the real disk differs from machine to machine, so the test asks only
  // that it is known.
  EXPECT_TRUE(lines[4].startsWith(QStringLiteral("Created     \t: ")));
  EXPECT_NE(lines[4], QStringLiteral("Created     \t: unknown"));
  EXPECT_EQ(lines[6], QStringLiteral("Map Dimension \t: 128x128"));
  EXPECT_EQ(lines[7], QStringLiteral("Map Tileset       \t: Forest,#0"));
  EXPECT_EQ(lines[9], QStringLiteral("Gold Mines\t: 10"));
  EXPECT_EQ(lines[10], QStringLiteral("Gold Total \t: 1030000"));
  EXPECT_EQ(lines[12], QStringLiteral("Oil Patches\t: 3"));
  EXPECT_EQ(lines[13], QStringLiteral("Oil Total \t: 15000"));
  EXPECT_EQ(lines[15], QStringLiteral("Player :\t\tRace :\tOwner :\t\tUnits :\tGold :\tOil :\tLumber :"));
  EXPECT_EQ(lines[17], QStringLiteral("1 - Red    \tHuman\tRescue (P)   \t19\t1200\t1200\t1500"));
  EXPECT_EQ(lines[20], QStringLiteral("4 - Violet    \tHuman\tPerson   \t5\t2500\t2200\t2500"));
  EXPECT_EQ(lines[23], QStringLiteral("7 - White    \tHuman\tComp (A)   \t34\t1200\t1200\t1500"));
  EXPECT_EQ(Form().lab2()->text(), QStringLiteral("cibola"));
}

// A savegame in the real layout: a description in the game's code page, resources above
// 65,535, a neutral race, and the owners a savegame can hold.
std::vector<std::byte> Savegame() {
  // A map of 96 × 96 cells with tileset 3, which the window shows as "96x96" and "Swamps,#3".
  samples::SavegameBuilder game(96, 3);
  // The bytes FC, DF and 80 must come out as ü, ß and €. The literal is split after DF because the
  // following "e" is a hexadecimal digit and would otherwise be taken into the escape.
  game.Description("Gr\xFC\xDF" "e \x80 100");
  // Resources are given as gold, lumber, oil, whereas the window lists gold, oil, lumber: this
  // player's row ends in 123456, 70000, 2000000. Race 1 shows as Orc and owner 0 as Person.
  game.Resources(0, 123456, 2000000, 70000).Race(0, 1).Owner(0, 0);
  game.Resources(1, 5, 6, 7).Race(1, 2).Owner(1, 1);
  // Owner 3 shows as Nobody; 9 has no name of its own and shows as Unknown.
  game.Owner(2, 3).Owner(3, 9);
  game.AddUnit(3, 4, 0, 0).AddUnit(10, 10, 92, 15, 500);
  return game.Build();
}

TEST_F(InfoWindowTest, ShowsTheFiguresOfASavegameWithoutThousandsSeparators) {
  // German formatting would write 123.456, so this locale shows that it reaches the date but not
  // the numbers.
  OpenFor(Put("LAST GAME.SAV", Savegame()), kGermany);
  const QStringList lines = Lines();
  ASSERT_EQ(lines.size(), 25);
  EXPECT_EQ(lines[0], QStringLiteral("\t\t: Grüße € 100"));
  EXPECT_EQ(lines[3], QStringLiteral("File size     \t: 383294 Bytes"));
  EXPECT_EQ(lines[6], QStringLiteral("Map Dimension \t: 96x96"));
  EXPECT_EQ(lines[7], QStringLiteral("Map Tileset       \t: Swamps,#3"));
  EXPECT_EQ(lines[9], QStringLiteral("Gold Mines\t: 1"));
  EXPECT_EQ(lines[17], QStringLiteral("1 - Red    \tOrc\tPerson   \t1\t123456\t70000\t2000000"));
  EXPECT_EQ(lines[18], QStringLiteral("2 - Blue    \tNeutral\tComp (A)   \t0\t5\t7\t6"));
  EXPECT_EQ(lines[19], QStringLiteral("3 - Green    \tHuman\tNobody   \t0\t0\t0\t0"));
  EXPECT_EQ(lines[20], QStringLiteral("4 - Violet    \tHuman\tUnknown   \t0\t0\t0\t0"));
  EXPECT_EQ(Form().lab2()->text(), QStringLiteral("LAST GAME"));
}

// The file's date as the file system tells it, in the formats of two locales.
TEST_F(InfoWindowTest, WritesTheFilesDateInTheUsersFormats) {
  const std::string path = Put("DATED.SAV", Savegame());
  // Changed on the stored file before OpenFor() reads it, so the date travels through the file
  // system and the record into the window.
  disk_.Find(path)->lastWriteDosDate = kJulyAfternoon;

  OpenFor(path, kUnitedStates);
  EXPECT_TRUE(Lines()[4].startsWith(QStringLiteral("Created     \t: 7/9/03 1:05:08 PM"))) << Lines()[4].toStdString();
  // Closes the window first, so the second locale is tested on a fresh opening.
  QTest::keyClick(Form().exbut(), Qt::Key_Return);
  OpenFor(path, kGermany);
  EXPECT_TRUE(Lines()[4].startsWith(QStringLiteral("Created     \t: 09.07.03 13:05:08"))) << Lines()[4].toStdString();
}

struct DateCase {
  const char* name;
  std::int32_t packed;
  QLocale locale;
  const char* text;  ///< the whole text, or its start when the time (with its zone) follows
};

class CreatedDateTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(CreatedDateTest, IsTheDateAndTheTimeUnlessMidnight) {
  const QString text = ui::CreatedDateText(GetParam().packed, GetParam().locale);
  const QString expected = QString::fromUtf8(GetParam().text);
  // A colon in the expected text means that a time is present, and only its start is compared.
  // Without one the whole text must match, which proves that midnight adds no time and "unknown"
  // stands alone.
  if (expected.contains(QChar(u':')))
    EXPECT_TRUE(text.startsWith(expected)) << text.toStdString();
  else
    EXPECT_EQ(text, expected);
}

// Each "unknown" breaks one field: -1 is the failed query, MonthZero has no month bits set,
// February30 lies in 2004, where even a leap year ends on the 29th, and Hour25 fits its five bits,
// which reach 31, but is no hour of the day.
INSTANTIATE_TEST_SUITE_P(
    Dates, CreatedDateTest,
    ::testing::Values(DateCase{"AfternoonUS", kJulyAfternoon, kUnitedStates, "7/9/03 1:05:08 PM"},
                      DateCase{"AfternoonDE", kJulyAfternoon, kGermany, "09.07.03 13:05:08"},
                      DateCase{"MidnightUS", kJulyMidnight, kUnitedStates, "7/9/03"},
                      DateCase{"MidnightDE", kJulyMidnight, kGermany, "09.07.03"},
                      DateCase{"QueryFailed", -1, kGermany, "unknown"},
                      DateCase{"MonthZero", (23 << 25) | (9 << 16), kUnitedStates, "unknown"},
                      DateCase{"February30", (24 << 25) | (2 << 21) | (30 << 16), kUnitedStates, "unknown"},
                      DateCase{"Hour25", kJulyMidnight | (25 << 11), kUnitedStates, "unknown"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InfoWindowTest, LaysItselfOutAroundTheText) {
  OpenFor(Put("MY.MAP.SAV", Savegame()));
  EXPECT_EQ(Form().windowTitle(), QStringLiteral("Tarvik Additional Information"));
  const QSize text = Form().lab1()->size();
  EXPECT_EQ(text, Form().lab1()->textSize());
  EXPECT_EQ(Form().lab1()->pos(), QPoint(10, 10));
  // lab2 lies exactly on top of lab1, whose first line starts with two tabs and so leaves room for
  // the name. The filled background checked below keeps the two texts from mixing.
  EXPECT_EQ(Form().lab2()->pos(), QPoint(10, 10));
  EXPECT_TRUE(Form().lab2()->isVisible());
  EXPECT_TRUE(Form().lab2()->autoFillBackground());
  EXPECT_EQ(Form().lab2()->text(), QStringLiteral("MY.MAP"));
  // The text starts at 10, so its right edge is at width + 10; the button ends there too, as -70 +
  // 80 = 10. It begins 20 pixels under the text, at height + 10 + 20.
  EXPECT_EQ(Form().exbut()->geometry(), QRect(text.width() - 70, text.height() + 30, 80, 25));
  // Leaves 10 pixels on both sides of the text and 10 below the button, which ends at height + 30
  // + 25 = height + 55.
  EXPECT_EQ(Form().size(), text + QSize(20, 65));
  for (QWidget* hidden : std::initializer_list<QWidget*>{Form().lab3(), Form().img1(), Form().img2(), Form().img3(),
                                                         Form().bev()})
    EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
  EXPECT_EQ(Form().focusWidget(), Form().exbut());
  EXPECT_FALSE(BrowserWindow().isEnabled());
  // Counted by the fixture's handler from its construction on, so opening the window beeps exactly
  // once.
  EXPECT_EQ(Beeps(), 1);
  // 25 lines of text, the last one ending the text: no empty line under it.
  EXPECT_EQ(text.height(), 25 * Form().lab1()->fontMetrics().height());
}

// Where each tab-separated field of `line` starts when the window draws it.
std::vector<int> FieldStarts(const QString& line, const QFont& font) {
  const QFontMetrics metrics(font);
  // Uses the window's own tab distance, so the measured columns are those of the label and not
  // Qt's default ones.
  const int stop = ui::ClassicTabStopDistance(font);
  std::vector<int> starts;
  // Of several tabs in a row only the last starts a field, and a tab at the end of the line starts
  // none: "a\t\tb" gives one entry. The text before the first tab is not recorded. Measuring up to
  // and including the tab gives the place where the next field begins.
  for (int at = line.indexOf(QChar(u'\t')); at >= 0; at = line.indexOf(QChar(u'\t'), at + 1))
    if (at + 1 < line.size() && line[at + 1] != QChar(u'\t'))
      starts.push_back(metrics.size(Qt::TextSingleLine | Qt::TextExpandTabs, line.left(at + 1), stop).width());
  return starts;
}

TEST_F(InfoWindowTest, TheTabsLineTheValuesUpUnderEachOther) {
  OpenFor(Put("A.SAV", Savegame()));
  const QStringList lines = Lines();
  const QFont font = Form().lab1()->font();
  // The Source line serves as the measure; it has one field after its label, and the other lines
  // with a value must start theirs at the same pixel.
  const std::vector<int> valueColumn = FieldStarts(lines[2], font);
  ASSERT_EQ(valueColumn.size(), 1u);
  for (int line : {3, 4, 6, 7, 9, 10, 12, 13})
    EXPECT_EQ(FieldStarts(lines[line], font), valueColumn) << lines[line].toStdString();
  const std::vector<int> headings = FieldStarts(lines[15], font);
  // Seven headings, of which the first stands before any tab, leave six starts. Some headings are
  // followed by two tabs where the player rows have one, so the test compares pixels and not tab
  // counts.
  ASSERT_EQ(headings.size(), 6u);
  for (int line = 17; line < 25; ++line)
    EXPECT_EQ(FieldStarts(lines[line], font), headings) << lines[line].toStdString();
}

TEST_F(InfoWindowTest, ALongPathWidensTheWindowAndMovesCloseRight) {
  const std::vector<std::byte> game = Savegame();
  OpenFor(Put("A.SAV", game));
  const int narrow = Form().width();
  const int narrowClose = Form().exbut()->x();
  QTest::keyClick(Form().exbut(), Qt::Key_Return);
  OpenFor(Put(std::string(120, 'd') + "/A.SAV", game));
  // The folder name adds 120 letters; 300 pixels ask for no more than 2.5 a letter, so the check
  // does not hang on a certain font.
  EXPECT_GT(Form().width(), narrow + 300);
  // The button's x is the text width - 70 and the window's width is the text width + 20, so both
  // must grow by the same amount.
  EXPECT_EQ(Form().exbut()->x() - narrowClose, Form().width() - narrow);
}

TEST_F(InfoWindowTest, RecordsTheSelectionAndThatTheMapIsValid) {
  // The fixture sets this to true, so it is cleared here to show that OKend() itself sets it.
  Browser().info.MapValid = false;
  Browser().path = "/maps/x.pud";
  Form().OKend();
  EXPECT_TRUE(Browser().info.MapValid);
  EXPECT_EQ(Browser().info.FilePath, "/maps/x.pud");
}

struct BaseNameCase {
  const char* path;
  const char* shown;
};

class BaseNameTest : public SmallWindowTest, public ::testing::WithParamInterface<BaseNameCase> {};

TEST_P(BaseNameTest, ShowsTheFileNameCutBeforeItsLastDot) {
  Browser().path = GetParam().path;
  Form().OKend();
  EXPECT_EQ(Form().lab2()->text(), QString::fromUtf8(GetParam().shown));
  // Only the name in lab2 is shortened; the Source line must keep the path whole, suffix included.
  EXPECT_EQ(LinesOf(*Form().lab1())[2], QStringLiteral("Source      \t: ") + QString::fromUtf8(GetParam().path));
}

// The cut is at the last dot, so MY.MAP.PUD keeps its first one and README, having none, stays
// whole. In .hidden the last dot is also the first character, which leaves nothing; an empty path
// gives an empty name as well.
INSTANTIATE_TEST_SUITE_P(Names, BaseNameTest,
                         ::testing::Values(BaseNameCase{"/maps/MYMAP.PUD", "MYMAP"},
                                           BaseNameCase{"/maps/MY.MAP.PUD", "MY.MAP"},
                                           BaseNameCase{"/maps/README", "README"},
                                           BaseNameCase{"/maps/.hidden", ""},
                                           BaseNameCase{"/karten/Über.pud", "Über"},
                                           BaseNameCase{"", ""}));

// A carriage return in a description breaks its line, as the classic label does; the
// lines after it keep their values.
TEST_F(InfoWindowTest, ACarriageReturnInTheDescriptionMovesNoValue) {
  Browser().info.Description = "first\rsecond";
  Browser().path = "/maps/x.pud";
  // Midnight gives a date without time or zone, so the line can be compared whole further down.
  Browser().info.FileDate = kJulyMidnight;
  Form().setDateLocale(kGermany);
  Form().OKend();
  const QStringList lines = Lines();
  ASSERT_EQ(lines.size(), 26);
  EXPECT_EQ(lines[0], QStringLiteral("\t\t: first"));
  EXPECT_EQ(lines[1], QStringLiteral("second"));
  EXPECT_EQ(lines[3], QStringLiteral("Source      \t: /maps/x.pud"));
  EXPECT_EQ(lines[5], QStringLiteral("Created     \t: 09.07.03"));
}

}  // namespace
}  // namespace tarvik::test
