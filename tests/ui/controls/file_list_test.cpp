// The file list: mask, attribute filter, sorting, raw names, whole names in tooltips, the
// linked edit, and what counts as the user's click; on the in-memory file system.
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <functional>

#include "platform/file_attributes.h"
#include "platform/memory_file_system.h"
#include "ui/controls/file_list_box.h"
#include "ui/controls/file_mask.h"
#include "ui/controls/qt_conversions.h"
#include "ui_test_support.h"

namespace tarvik::ui {
namespace {

// Holds the hidden and system attributes too, so that in tests about something else no file drops
// out because of its attributes.
constexpr std::uint32_t kAllAttributes = platform::attr::kReadOnly | platform::attr::kHidden |
                                         platform::attr::kSystem | platform::attr::kArchive;

struct MaskCase {
  const char* mask;
  const char* name;
  bool listed;
};

class FileMaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(FileMaskTest, ListsNamesMatchingAnyPatternWithoutRegardToCase) {
  EXPECT_EQ(FileMask(GetParam().mask).Matches(GetParam().name), GetParam().listed)
      << GetParam().mask << " / " << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Masks, FileMaskTest,
    ::testing::Values(MaskCase{"*.pud", "castle.pud", true}, MaskCase{"*.pud", "CASTLE.PUD", true},
                      MaskCase{"*.pud", "castle.pudx", false}, MaskCase{"*.pud", "castle.sav", false},
                      MaskCase{"*.pud;*.sav", "game.SAV", true}, MaskCase{"*.pud ; *.sav", "game.sav", true},
                      MaskCase{"*.*", "README", true}, MaskCase{"*.*", "a.b.c", true},
                      MaskCase{"?.pud", "a.pud", true}, MaskCase{"?.pud", "ab.pud", false},
                      MaskCase{"a*b*c.pud", "aXXbYYc.pud", true}, MaskCase{"a*b*c.pud", "aXXcYYb.pud", false},
                      MaskCase{"", "anything", true}, MaskCase{"*.pud", ".pud", true}));

class FileListTest : public ::testing::Test {
 protected:
  FileListTest() {
    // Narrow enough to cut the long name of the tooltip test, and tall enough to leave empty space
    // under three rows for the click below the last one.
    list_.resize(137, 197);
    list_.setFileNameEdit(&edit_);
    list_.setAttributeFilter(kAllAttributes);
    list_.setMask("*.pud;*.sav");
  }
  // Writes the files first and sets the directory last, so that the list reads a folder that is
  // already complete. One byte of content is enough, as the tests look at names and attributes.
  void Fill(const std::vector<std::string>& names) {
    for (const std::string& name : names) dir_.Write(name, {std::byte{0}});
    list_.setDirectory(dir_.Path().string());
  }
  // Collects the raw file names in the order of the rows, not the texts displayed, so both sorting
  // and exact bytes can be compared.
  std::vector<std::string> Listed() const {
    std::vector<std::string> names;
    for (int row = 0; row < list_.count(); ++row) names.push_back(list_.fileNameAt(row));
    return names;
  }

  // The order of these members matters: the file system comes before the folder and the list that
  // are built on it, and the edit before the list that is linked to it, so the list is destroyed
  // first.
  platform::MemoryFileSystem fs_;
  test::MemoryFolder dir_{fs_, "/games/maps"};
  QLineEdit edit_;
  FileListBox list_{fs_};
};

TEST_F(FileListTest, ListsMatchingFilesSortedWithoutRegardToCaseAndNoFolders) {
  // The folder's name matches the mask, so it can only be left out for being a folder; notes.txt
  // is left out by the mask.
  dir_.MakeFolder("folder.pud");
  Fill({"b.pud", "A.PUD", "c.sav", "notes.txt", "a2.pud"});
  EXPECT_EQ(Listed(), (std::vector<std::string>{"A.PUD", "a2.pud", "b.pud", "c.sav"}));
}

// What a killed copy left behind is no map, not even to "All Files"; names that only look
// like one are.
TEST_F(FileListTest, LeavesOutTheTemporaryFilesOfCopies) {
  // This mask takes every name, so only the rule for temporary files can drop one. The name
  // dropped has twelve hexadecimal digits after the prefix; the one with "x.pud" there is an
  // ordinary file and stays.
  list_.setMask("*.*");
  Fill({".tarvik-partial-0123456789ab", ".tarvik-partial-x.pud", "a.pud", ".hidden.pud"});
  EXPECT_EQ(Listed(), (std::vector<std::string>{".hidden.pud", ".tarvik-partial-x.pud", "a.pud"}));
}

TEST_F(FileListTest, KeepsNamesThatAreNotUtf8ByteForByte) {
  // The byte E2 would open a three-byte sequence in UTF-8, but "t" cannot continue it, so the name
  // does not decode.
  const std::string name = "ch\xE2teau.pud";  // Latin-1, not UTF-8
  Fill({name});
  list_.setCurrentRow(0);
  EXPECT_EQ(list_.currentFileName(), name);
  EXPECT_EQ(list_.currentFilePath(), dir_.File(name));
  // The way back from the displayed text must give the original bytes, which encoding that text as
  // UTF-8 would not.
  EXPECT_EQ(list_.rawNameOf(list_.displayNameAt(0)), name);
}

TEST_F(FileListTest, LeavesOutHiddenFilesUnlessTheFilterHoldsHidden) {
  Fill({"seen.pud", "hidden.pud"});
  // The file also has the archive attribute, which the next filter holds. One matching attribute
  // is therefore not enough: a hidden file needs the hidden attribute in the filter.
  fs_.Find(dir_.File("hidden.pud"))->attributes = platform::attr::kHidden | platform::attr::kArchive;
  list_.setAttributeFilter(platform::attr::kArchive | platform::attr::kReadOnly);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"seen.pud"}));
  list_.setAttributeFilter(kAllAttributes);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"hidden.pud", "seen.pud"}));
}

TEST_F(FileListTest, RowsAreSixteenPixelsHighWithAPicture) {
  Fill({"a.pud", "b.pud"});
  QPixmap picture(16, 16);
  picture.fill(Qt::green);
  // The picture is set after the rows exist, so rows already listed must show it too.
  list_.setFilePicture(picture);
  const QModelIndex first = list_.model()->index(0, 0);
  EXPECT_EQ(list_.visualRect(first).height(), FileListBox::kItemHeight);
  EXPECT_FALSE(first.data(Qt::DecorationRole).value<QPixmap>().isNull());
}

TEST_F(FileListTest, TooltipAndAccessibleDescriptionGiveTheWholeNameTheListCuts) {
  const std::string longName = "(8)a very long name that no narrow list can show whole.pud";
  const std::string latin1 = "ch\xE2teau.pud";
  Fill({longName, latin1});
  list_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list_));
  QAccessibleInterface* accessibleList = QAccessible::queryAccessibleInterface(&list_);
  ASSERT_NE(accessibleList, nullptr);
  // One name is too long for the list and the other is not UTF-8, so the tooltip and the
  // accessible texts are checked both for a cut name and for the form in which undecodable bytes
  // are shown.
  for (const std::string& name : {longName, latin1}) {
    const QString whole = ShownName(name);
    // The row is searched for by its displayed name, as sorting decides where each file lands; the
    // assertion after the loop stops the test if it ran past the end.
    int row = 0;
    while (row < list_.count() && list_.displayNameAt(row) != whole) ++row;
    ASSERT_LT(row, list_.count()) << name;
    const QRect item = list_.visualRect(list_.model()->index(row, 0));
    // Guards the test itself: if the long name fitted into the row, nothing would be cut and the
    // checks below would prove little.
    if (name == longName) {
      ASSERT_LT(item.width(), list_.fontMetrics().horizontalAdvance(whole));
    }

    // A tooltip request sent directly spares the wait for the hover delay. It takes the position
    // twice, in viewport coordinates to find the row and in screen coordinates to place the tip.
    QHelpEvent tooltipRequest(QEvent::ToolTip, item.center(), list_.viewport()->mapToGlobal(item.center()));
    QApplication::sendEvent(list_.viewport(), &tooltipRequest);
    EXPECT_EQ(QToolTip::text(), whole);
    QToolTip::hideText();

    QAccessibleInterface* accessibleItem = accessibleList->child(row);
    ASSERT_NE(accessibleItem, nullptr);
    EXPECT_EQ(accessibleItem->text(QAccessible::Name), whole);
    EXPECT_EQ(accessibleItem->text(QAccessible::Description), whole);
  }
}

TEST_F(FileListTest, TheEditShowsTheCurrentNameOrTheMask) {
  Fill({"a.pud", "b.pud"});
  EXPECT_EQ(edit_.text(), QStringLiteral("*.pud;*.sav"));
  list_.setCurrentRow(1);
  EXPECT_EQ(edit_.text(), QStringLiteral("b.pud"));
  // Listing again drops the choice, so the edit has to return from the name to the mask.
  list_.refresh();
  EXPECT_EQ(list_.currentRow(), -1);
  EXPECT_EQ(edit_.text(), QStringLiteral("*.pud;*.sav"));
}

TEST_F(FileListTest, FindsANameWithTheSameBytesFirstThenWithoutRegardToCase) {
  // Two names differ only in case. A search that ignored case from the start could stop at Map.pud
  // when asked for map.pud; OTHER.PUD has no exact match and so reaches the second, looser
  // comparison.
  Fill({"Map.pud", "map.pud", "other.pud"});
  ASSERT_TRUE(list_.setCurrentFileName("map.pud"));
  EXPECT_EQ(list_.currentFileName(), "map.pud");
  ASSERT_TRUE(list_.setCurrentFileName("OTHER.PUD"));
  EXPECT_EQ(list_.currentFileName(), "other.pud");
  EXPECT_FALSE(list_.setCurrentFileName("absent.pud"));
}

TEST_F(FileListTest, AClickAndAKeyboardMoveCountAsClicksButChoosingInCodeDoesNot) {
  Fill({"a.pud", "b.pud", "c.pud"});
  list_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list_));
  QSignalSpy clicks(&list_, &FileListBox::fileClicked);

  // Choosing in code changes the current row but must send no fileClicked, otherwise a program
  // restoring a choice would look like the user.
  list_.setCurrentRow(2);
  EXPECT_EQ(clicks.count(), 0);

  test::ClickFile(list_, QStringLiteral("b.pud"));
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_EQ(list_.currentFileName(), "b.pud");

  // Moves from b.pud to c.pud, the last row, which sets up the next key press: at the end the
  // choice does not change, so no click is counted.
  QTest::keyClick(&list_, Qt::Key_Down);
  EXPECT_EQ(clicks.count(), 2);
  EXPECT_EQ(list_.currentFileName(), "c.pud");

  QTest::keyClick(&list_, Qt::Key_Down);  // already at the end: nothing moves
  EXPECT_EQ(clicks.count(), 2);
}

TEST_F(FileListTest, TheFirstDownKeyWithNothingChosenChoosesTheFirstFile) {
  Fill({"a.pud", "b.pud"});
  list_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list_));
  list_.setFocus();
  QTest::keyClick(&list_, Qt::Key_Down);
  EXPECT_EQ(list_.currentFileName(), "a.pud");
}

TEST_F(FileListTest, TheRightButtonLeavesTheSelectionAlone) {
  Fill({"a.pud", "b.pud"});
  list_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list_));
  list_.setCurrentRow(0);
  QSignalSpy rightPresses(&list_, &FileListBox::rightButtonPressed);
  // In viewport coordinates, like the point that rightButtonPressed carries, so the two can be
  // compared directly.
  const QPoint onSecond = list_.visualRect(list_.model()->index(1, 0)).center();
  QTest::mouseClick(list_.viewport(), Qt::RightButton, {}, onSecond);
  EXPECT_EQ(list_.currentFileName(), "a.pud");
  ASSERT_EQ(rightPresses.count(), 1);
  EXPECT_EQ(rightPresses[0][0].toPoint(), onSecond);
}

TEST_F(FileListTest, ADoubleClickDeliversTheClickFirst) {
  Fill({"a.pud"});
  list_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list_));
  std::vector<std::string> order;
  QObject::connect(&list_, &FileListBox::fileClicked, [&] { order.push_back("click"); });
  QObject::connect(&list_, &FileListBox::fileDoubleClicked, [&] { order.push_back("double"); });
  const QPoint onFirst = list_.visualRect(list_.model()->index(0, 0)).center();
  QTest::mouseClick(list_.viewport(), Qt::LeftButton, {}, onFirst);
  QTest::mouseDClick(list_.viewport(), Qt::LeftButton, {}, onFirst);
  // Only the first and the last signal are fixed. A double click brings presses of its own, so the
  // number of clicks in between is left open.
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order.front(), "click");
  EXPECT_EQ(order.back(), "double");
}

// Once a file is chosen, only the left button on a row and the keyboard's moves choose; no
// other input unchooses it or moves it, and every choice counts as the user's click.
struct ChoiceCase {
  const char* name;
  // Called once the list is shown and focused, with row 1 of three chosen and the click counter at
  // zero.
  std::function<void(FileListBox&)> act;
  int chosenAfter;
  // Counts only what act causes, as the spy starts after the choice made in code. A click on the
  // row already chosen still counts as 1.
  int clicksAfter;
};

// GoogleTest finds this overload through the namespace of ChoiceCase, so it must stay beside the
// struct. Without it a failure would print the bytes of the object and not the name of the case.
void PrintTo(const ChoiceCase& choice, std::ostream* out) { *out << choice.name; }

// The point is in viewport coordinates, so mouse events using it have to go to the list's viewport
// and not to the list itself.
QPoint RowCentre(const FileListBox& list, int row) { return list.visualRect(list.model()->index(row, 0)).center(); }

// FileListTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class FileListChoiceTest : public FileListTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(FileListChoiceTest, OnlyTheLeftButtonAndTheKeyboardChoose) {
  Fill({"a.pud", "b.pud", "c.pud"});
  list_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list_));
  list_.setFocus();
  // The middle row leaves a neighbour on either side, so a stray move up or down would show.
  list_.setCurrentRow(1);
  QSignalSpy clicks(&list_, &FileListBox::fileClicked);
  GetParam().act(list_);
  EXPECT_EQ(list_.currentRow(), GetParam().chosenAfter);
  // In Qt's item views the current index and the selection are separate and can drift apart, for
  // example when a modifier key is held. Were they to differ here, the next arrow key would start
  // from a row other than the one shown as chosen.
  EXPECT_EQ(list_.currentIndex().row(), GetParam().chosenAfter) << "the keyboard's row is the chosen one";
  EXPECT_EQ(clicks.count(), GetParam().clicksAfter);
  EXPECT_EQ(edit_.text(), list_.displayNameAt(list_.currentRow()));
}

// Modifiers make no difference to choosing: Ctrl on the chosen row does not toggle it off, Shift
// on row 2 chooses that row alone, and Ctrl+Down goes from 1 to 2 as Down would. Inputs that
// choose nothing, such as the middle button or a click under the rows, leave row 1 and count 0.
INSTANTIATE_TEST_SUITE_P(
    Inputs, FileListChoiceTest,
    ::testing::Values(
        ChoiceCase{"CtrlClickOnTheChosenRow", [](FileListBox& l) { QTest::mouseClick(l.viewport(), Qt::LeftButton, Qt::ControlModifier, RowCentre(l, 1)); }, 1, 1},
        ChoiceCase{"ShiftClickOnAnotherRow", [](FileListBox& l) { QTest::mouseClick(l.viewport(), Qt::LeftButton, Qt::ShiftModifier, RowCentre(l, 2)); }, 2, 1},
        ChoiceCase{"MiddleClickOnAnotherRow", [](FileListBox& l) { QTest::mouseClick(l.viewport(), Qt::MiddleButton, {}, RowCentre(l, 2)); }, 1, 0},
        ChoiceCase{"BackButtonOnAnotherRow", [](FileListBox& l) { QTest::mouseClick(l.viewport(), Qt::BackButton, {}, RowCentre(l, 0)); }, 1, 0},
        ChoiceCase{"ClickBelowTheLastRow", [](FileListBox& l) { QTest::mouseClick(l.viewport(), Qt::LeftButton, {}, QPoint(20, l.viewport()->height() - 3)); }, 1, 0},
        ChoiceCase{"CtrlSpace", [](FileListBox& l) { QTest::keyClick(&l, Qt::Key_Space, Qt::ControlModifier); }, 1, 0},
        ChoiceCase{"CtrlDown", [](FileListBox& l) { QTest::keyClick(&l, Qt::Key_Down, Qt::ControlModifier); }, 2, 1},
        ChoiceCase{"ShiftHome", [](FileListBox& l) { QTest::keyClick(&l, Qt::Key_Home, Qt::ShiftModifier); }, 0, 1},
        ChoiceCase{"DragToAnotherRow", [](FileListBox& l) {
                     // The press on row 1 is the one click expected; dragging on to row 2 and
                     // releasing there must neither move the choice nor count again.
                     QTest::mousePress(l.viewport(), Qt::LeftButton, {}, RowCentre(l, 1));
                     // A move event names no button as its cause, but lists the left one as held,
                     // which is what makes it a drag and not plain hovering.
                     QMouseEvent move(QEvent::MouseMove, QPointF(RowCentre(l, 2)), QPointF(l.viewport()->mapToGlobal(RowCentre(l, 2))),
                                      Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
                     QApplication::sendEvent(l.viewport(), &move);
                     QTest::mouseRelease(l.viewport(), Qt::LeftButton, {}, RowCentre(l, 2));
                   }, 1, 1},
        ChoiceCase{"DoubleClickOnAnotherRow", [](FileListBox& l) { QTest::mouseDClick(l.viewport(), Qt::LeftButton, {}, RowCentre(l, 0)); }, 0, 1}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvik::ui
