// The browser window as the program starts it: the windows, the layout, the start state,
// the keyboard order, the popup menu; and the resets of a directory, filter or drive change.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "ui/Abouttxt/about_form.h"
#include "ui/Fileman/film_form.h"
#include "ui/Openpud/open_war.h"
#include "ui/controls/bevel_panel.h"
#include "ui/controls/directory_list_box.h"
#include "ui/controls/drive_combo_box.h"
#include "ui/controls/file_list_box.h"
#include "ui/controls/filter_combo_box.h"
#include "ui/controls/image_box.h"
#include "ui/controls/text_label.h"
#include "ui/program_windows.h"
#include "ui_test_support.h"

namespace tarvik::test {
namespace {

// Checks the browser window right after the start, and then how it falls back to asking for a
// file. The first tests only look at layout, texts, focus order, menu and accessible names. The
// later ones click first.pud so that there is something to clear, and then change the folder, the
// filter or the drive. They share ExpectResetTexts() for panels and buttons but check the images
// themselves, because a drive change alone leaves the combined image visible while the other
// changes hide it.
const QColor kBlue(0, 0, 255);
// The status panel shows this same text at the start and after a reset.
const QString kChooseStatus = QStringLiteral(" Status : Please choose a Warcraft II User File ...");

class BrowserStartTest : public BrowserTest {
 protected:
  // Both maps and the subfolder have to exist before the browser starts and lists the folder; the
  // directory test later enters "more".
  void SetUp() override {
    Write("first.pud", SeaScenarioWithRedUnit());
    Write("second.pud", SeaScenarioWithRedUnit());
    dir_.MakeFolder("more");
    StartBrowser();
  }

  // A reset is not a return to the start: the panels show dashes behind their titles instead of
  // the start texts, and MapPending is true, whereas at the start it is false.
  void ExpectResetTexts() {
    EXPECT_EQ(C().Namlab->text(), QStringLiteral("File Name :"));
    EXPECT_TRUE(C().Namlab->toolTip().isEmpty());
    EXPECT_EQ(C().Descript->caption(), QStringLiteral(" Description : ---"));
    EXPECT_EQ(C().Era->caption(), QStringLiteral(" Terrain :        ---"));
    EXPECT_EQ(C().Dims->caption(), QStringLiteral(" Dimensions : ---"));
    EXPECT_EQ(C().Statpan->caption(), kChooseStatus);
    EXPECT_FALSE(C().Open->isEnabled());
    EXPECT_FALSE(C().More->isEnabled());
    EXPECT_TRUE(Window().userFileInfo().MapPending);
  }
};

// Positions count from each control's parent, as QWidget::geometry() reports them, so rows with
// nearly equal numbers need not overlap on screen.
struct Place {
  const char* name;
  int left, top, width, height;
};

class BrowserLayoutTest : public BrowserStartTest, public ::testing::WithParamInterface<Place> {};

TEST_P(BrowserLayoutTest, EveryControlSitsWhereItWasDesigned) {
  const Place& place = GetParam();
  // The search goes through nested children as well and compares object names exactly, including
  // case, as in "unitmap".
  const QWidget* control = Window().findChild<QWidget*>(QString::fromLatin1(place.name));
  // An ASSERT, because the next line uses the pointer.
  ASSERT_NE(control, nullptr) << place.name;
  EXPECT_EQ(control->geometry(), QRect(place.left, place.top, place.width, place.height)) << place.name;
}

// The three minimaps share one rectangle, which is why the other tests watch so closely which of
// them is visible. The two 32-pixel signs sit in its middle: 58 + 16 = 74 = 10 + 64. The last
// argument turns each control's name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Controls, BrowserLayoutTest,
    ::testing::Values(Place{"Dirbox", 5, 5, 145, 197}, Place{"Drivebox", 5, 213, 145, 19},
                      Place{"Filnam", 5, 241, 145, 21}, Place{"Listbox", 158, 5, 137, 197},
                      Place{"Filterbox", 158, 211, 137, 21}, Place{"Descript", 158, 241, 294, 21},
                      Place{"Frame", 303, 5, 149, 149}, Place{"Bevel1", 8, 8, 133, 133},
                      Place{"Allmap", 10, 10, 128, 128}, Place{"Waitimg", 58, 58, 32, 32},
                      Place{"Coruptimg", 58, 58, 32, 32}, Place{"Terrmap", 10, 10, 128, 128},
                      Place{"unitmap", 10, 10, 128, 128}, Place{"Dispunit", 350, 158, 45, 17},
                      Place{"Dispterr", 400, 158, 97, 17}, Place{"Era", 304, 179, 149, 23},
                      Place{"Dims", 304, 210, 149, 22}, Place{"Statpan", 5, 271, 316, 21},
                      Place{"Open", 328, 269, 59, 25}, Place{"More", 392, 269, 59, 25},
                      Place{"Namlab", 5, 302, 316, 13}, Place{"Logo", 331, 298, 120, 20}),
    [](const ::testing::TestParamInfo<Place>& info) { return std::string(info.param.name); });

TEST_F(BrowserStartTest, TheWindowHasItsCaptionSizeAndLook) {
  EXPECT_EQ(Window().windowTitle(), QStringLiteral("Tarvik - Warcraft ][  User Files Browser"));
  EXPECT_EQ(Window().size(), QSize(458, 323));
  // Equal minimum and maximum sizes mean that the user cannot resize the window, which the fixed
  // layout relies on.
  EXPECT_EQ(Window().minimumSize(), Window().maximumSize());
  EXPECT_FALSE(Window().windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(Window().windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(Window().windowIcon().isNull());
  EXPECT_EQ(Window().palette().color(QPalette::Window), QColor(192, 192, 192));
  // A point of bare window: Namlab ends at y = 315, and Logo starts at x = 331.
  EXPECT_EQ(Window().grab().toImage().pixelColor(300, 320), QColor(192, 192, 192));
  // The size is given in pixels, so text keeps fitting the fixed layout whatever the screen's
  // resolution; a font set in points would report -1 here.
  EXPECT_EQ(C().Statpan->font().pixelSize(), 11);
  EXPECT_EQ(C().Listbox->font().pixelSize(), 11);
  EXPECT_EQ(C().Label1->pos(), QPoint(303, 159));
  EXPECT_EQ(C().Label1->text(), QStringLiteral("Display :"));
}

TEST_F(BrowserStartTest, TheSecondaryWindowsExistHiddenWithTheirOwnCaptions) {
  EXPECT_TRUE(Window().isVisible());
  EXPECT_FALSE(Windows().FileManager().isVisible());
  EXPECT_FALSE(Windows().SmallWindow().isVisible());
  EXPECT_EQ(Windows().FileManager().windowTitle(), QStringLiteral("Tarvik File Manager"));
  EXPECT_EQ(Windows().SmallWindow().windowTitle(), QStringLiteral("Tarvik "));
}

TEST_F(BrowserStartTest, StartsWithThePlaceholderAndTheStartTexts) {
  EXPECT_EQ(C().Descript->caption(), QStringLiteral(" File Description"));
  EXPECT_EQ(C().Era->caption(), QStringLiteral(" Map Era"));
  EXPECT_EQ(C().Dims->caption(), QStringLiteral(" Map Dimensions"));
  EXPECT_EQ(C().Statpan->caption(), kChooseStatus);
  EXPECT_EQ(C().Namlab->text(), QStringLiteral("File Name :"));
  // While no file is chosen the edit shows the mask of the list.
  EXPECT_EQ(C().Filnam->text(), QStringLiteral("*.pud;*.sav"));
  EXPECT_EQ(C().Frame->caption(), QStringLiteral("Minimap"));
  EXPECT_FALSE(C().Open->isEnabled());
  EXPECT_FALSE(C().More->isEnabled());
  EXPECT_TRUE(C().Dispunit->isChecked());
  EXPECT_TRUE(C().Dispterr->isChecked());
  EXPECT_EQ(C().Filterbox->currentText(), QStringLiteral("Warcraft II User Files"));
  EXPECT_EQ(C().Listbox->mask(), "*.pud;*.sav");
  EXPECT_EQ(C().Listbox->count(), 2);
  EXPECT_EQ(C().Listbox->currentRow(), -1);

  EXPECT_TRUE(C().Allmap->isVisible());
  EXPECT_FALSE(C().Waitimg->isVisible());
  EXPECT_FALSE(C().Coruptimg->isVisible());
  EXPECT_FALSE(C().Terrmap->isVisible());
  EXPECT_FALSE(C().unitmap->isVisible());
  // Two opposite corners stand for the blue ground of the placeholder.
  EXPECT_EQ(PixelOf(*C().Allmap, 0, 0), kBlue);
  EXPECT_EQ(PixelOf(*C().Allmap, 127, 127), kBlue);
  // Counts pure white pixels in the band where the words are painted. The limit of 50 is low
  // against its 117 x 28 = 3276 pixels, so the check does not depend on the exact shape of the
  // letters or their smoothed edges.
  int white = 0;
  for (int x = 11; x < 128; ++x)
    for (int y = 52; y < 80; ++y) white += PixelOf(*C().Allmap, x, y) == QColor(Qt::white);
  EXPECT_GT(white, 50) << "the words \"File Minimap\" are painted white";
  EXPECT_EQ(C().Allmap->description(), QStringLiteral("File Minimap"));

  const TUserFileInfo& info = Window().userFileInfo();
  EXPECT_FALSE(info.MapValid);
  // Nothing valid and nothing pending: this pair marks the start, while a reset leaves MapPending
  // true.
  EXPECT_FALSE(info.MapPending);
  EXPECT_TRUE(info.SelectedPath.empty());
  // The drive selector gives no start report, so none is waited for.
  EXPECT_TRUE(Window().driveChangeSeen());
}

TEST_F(BrowserStartTest, TheFileListHasTheFocusAndTabFollowsTheDesignedOrder) {
  EXPECT_EQ(QApplication::focusWidget(), C().Listbox);
  std::vector<QString> order;
  // Qt's focus chain is a ring through all widgets of the window, so the walk starts at the list
  // and stops when it comes back to it.
  QWidget* control = C().Listbox;
  do {
    // The ring also holds widgets that Tab skips, so only those that accept Tab and are not hidden
    // are kept. Whether a control is enabled is not asked: More and Open are disabled at this
    // point but still expected in the order.
    if (control->focusPolicy() & Qt::TabFocus && control->isVisibleTo(&Window())) order.push_back(control->objectName());
    control = control->nextInFocusChain();
  } while (control != C().Listbox);
  EXPECT_EQ(order, (std::vector<QString>{"Listbox", "Filterbox", "Drivebox", "Dirbox", "Filnam", "More",
                                         "Open", "Dispunit", "Dispterr"}));
}

TEST_F(BrowserStartTest, ThePopupMenuHoldsItsItemsInOrder) {
  const QList<QAction*> items = Window().popupMenu().PopupMenu1->actions();
  std::vector<std::pair<QString, QString>> shown;
  // A separator has no text to compare, so it is written as "-". The portable form spells the
  // shortcuts the same way on every platform.
  for (const QAction* item : items)
    shown.emplace_back(item->isSeparator() ? QStringLiteral("-") : item->text(),
                       item->shortcut().toString(QKeySequence::PortableText));
  EXPECT_EQ(shown, (std::vector<std::pair<QString, QString>>{{"Delete", "Del"},
                                                             {"Rename", "Ctrl+R"},
                                                             {"Copy", "Ctrl+C"},
                                                             {"Move", "Ctrl+M"},
                                                             {"Attributes", "Ctrl+A"},
                                                             {"-", ""},
                                                             {"About...", ""}}));
  EXPECT_FALSE(Window().popupMenu().PopupMenu1->isVisible());
}

TEST_F(BrowserStartTest, EveryPaintedTextAndPictureHasAnAccessibleName) {
  // Walks nested controls too. Only the three classes tested below are asked for a name; a new
  // class that paints its own text or picture has to be added there to be covered.
  for (QWidget* control : Window().findChildren<QWidget*>()) {
    // Hidden controls are skipped, so the wait and damage signs and the single minimaps are not
    // checked here.
    if (!control->isVisibleTo(&Window())) continue;
    const bool painted = qobject_cast<ui::BevelPanel*>(control) || qobject_cast<ui::TextLabel*>(control) ||
                         qobject_cast<ui::ImageBox*>(control);
    if (!painted) continue;
    const QString name = QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
    // Trimmed first, so a name made only of blanks counts as missing.
    EXPECT_FALSE(name.trimmed().isEmpty()) << control->objectName().toStdString();
  }
}

TEST_F(BrowserStartTest, ADirectoryChangeResetsTheDisplayAndHidesTheMaps) {
  Click("first.pud");
  ASSERT_TRUE(C().Open->isEnabled());
  // Finds the row by its text, since the number of parent folders above it depends on where the
  // test folder lies. The -1 for "not found" is stopped by the ASSERT before it can be used as a
  // row.
  const int more = [&] {
    for (int row = 0; row < C().Dirbox->count(); ++row)
      if (C().Dirbox->item(row)->text() == QStringLiteral("more")) return row;
    return -1;
  }();
  ASSERT_GE(more, 0);
  // Sent to the viewport, because visualItemRect() gives its rectangle in the viewport's
  // coordinates.
  QTest::mouseDClick(C().Dirbox->viewport(), Qt::LeftButton, {},
                     C().Dirbox->visualItemRect(C().Dirbox->item(more)).center());
  EXPECT_EQ(C().Listbox->directory(), dir_.File("more"));
  ExpectResetTexts();
  EXPECT_FALSE(C().Allmap->isVisible());
  EXPECT_FALSE(C().Terrmap->isVisible());
  EXPECT_FALSE(C().unitmap->isVisible());
  EXPECT_FALSE(C().Coruptimg->isVisible());
  EXPECT_EQ(C().Filnam->text(), QStringLiteral("*.pud;*.sav"));
}

TEST_F(BrowserStartTest, AFilterChangeResetsLikeADirectoryChangeEvenIfTheFileStaysListed) {
  Click("first.pud");
  C().Filterbox->setFocus();
  QTest::keyClick(C().Filterbox, Qt::Key_Down);  // "Scenario Files (*.pud)"
  EXPECT_EQ(C().Listbox->mask(), "*.pud");
  // Both files are scenarios and match the narrower mask, so the reset cannot come from the chosen
  // file leaving the list.
  EXPECT_EQ(C().Listbox->count(), 2);
  ExpectResetTexts();
  EXPECT_FALSE(C().Allmap->isVisible());
}

TEST_F(BrowserStartTest, TheFirstDriveChangeByTheUserResetsAndLeavesTheCombinedImageBlack) {
  Click("first.pud");
  // With the test folder listed as a volume of its own below "/", the next line can make it the
  // current one, and the Up key then has "/" to move to.
  C().Drivebox->setVolumes({"/", dir_.Path().string()});
  C().Drivebox->showVolumeOf(C().Dirbox->directory());
  std::vector<std::string> order;
  // Connected only after the volumes are set up, so the record holds just what the key press
  // causes.
  QObject::connect(C().Dirbox, &ui::DirectoryListBox::directoryChanged, [&] { order.push_back("newdir"); });
  QObject::connect(C().Drivebox, &ui::DriveComboBox::driveChanged, [&] { order.push_back("newdrive"); });

  C().Drivebox->setFocus();
  QTest::keyClick(C().Drivebox, Qt::Key_Up);  // to "/"
  // The order explains the result: the folder change hides the images, then the drive change
  // blackens the combined one and does not show it again.
  EXPECT_EQ(order, (std::vector<std::string>{"newdir", "newdrive"}));
  EXPECT_EQ(C().Dirbox->directory(), "/");
  ExpectResetTexts();
  EXPECT_FALSE(C().Allmap->isVisible());
  EXPECT_EQ(PixelOf(*C().Allmap, 0, 0), QColor(Qt::black));
  EXPECT_EQ(PixelOf(*C().Allmap, 127, 127), QColor(Qt::black));
}

TEST_F(BrowserStartTest, ANewDriveAloneKeepsTheCombinedImageShownButBlack) {
  Click("first.pud");
  // Called directly, without the folder change that goes before it when the user picks a drive.
  // The combined image stays visible, so it is the folder change that hid it in the test above.
  Window().newdrive();
  ExpectResetTexts();
  EXPECT_TRUE(C().Allmap->isVisible());
  EXPECT_FALSE(C().Terrmap->isVisible());
  EXPECT_FALSE(C().unitmap->isVisible());
  EXPECT_EQ(PixelOf(*C().Allmap, 64, 64), QColor(Qt::black));
}

TEST_F(BrowserStartTest, ClosingTheWindowClearsMapValidAndEndsTheProgram) {
  Click("first.pud");
  ASSERT_TRUE(Window().userFileInfo().MapValid);
  // The spy has to be connected before close(), or the signal would be missed.
  QSignalSpy closed(&Window(), &ui::TOpenWar::closed);
  Window().close();
  // Closing only hides the window as far as this test goes: the object still exists, so its file
  // info can be read.
  EXPECT_FALSE(Window().userFileInfo().MapValid);
  EXPECT_EQ(closed.count(), 1);
}

}  // namespace
}  // namespace tarvik::test
