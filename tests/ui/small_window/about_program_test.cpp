// The small reusable window as the program wires it to the browser window: the commands
// that open each purpose, and the browser reading its file again once it closes.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include "ui/Abouttxt/about_form.h"
#include "ui/Openpud/open_war.h"
#include "ui/controls/file_list_box.h"
#include "ui/controls/image_box.h"
#include "ui/controls/text_label.h"
#include "ui/program_windows.h"
#include "ui_test_support.h"

namespace tarvik::test {
namespace {

class SmallWindowInProgramTest : public BrowserTest {
 protected:
  // Both maps are written before the browser starts. m2.pud is then selected and must be read as
  // valid, since the tests below zoom into it, ask for its details and expect it to be read again.
  void SetUp() override {
    Write("m1.pud", SeaScenarioWithRedUnit());
    Write("m2.pud", SeaScenarioWithRedUnit());
    StartBrowser();
    Click("m2.pud");
    ASSERT_TRUE(Window().userFileInfo().MapValid);
  }

  ui::Taboutform& Form() { return Windows().SmallWindow(); }

  void DoubleClickFile(const QString& name) {
    // Looks the file up by its displayed name; a name that is not in the list causes no click.
    // visualRect() answers in viewport coordinates, so the event goes to the viewport and not to
    // the list box.
    for (int row = 0; row < C().Listbox->count(); ++row)
      if (C().Listbox->displayNameAt(row) == name) {
        const QRect place = C().Listbox->visualRect(C().Listbox->model()->index(row, 0));
        QTest::mouseDClick(C().Listbox->viewport(), Qt::LeftButton, {}, place.center());
      }
  }

  // Closes the window in `way` and waits until the browser is active again and has had
  // its activation handled; true when it then read the current file once more.
  bool CloseAndSeeTheFileReadAgain(const std::function<void(ui::Taboutform&)>& way) {
    // Emptied as a marker: if it holds the path again at the end, the browser has read the file
    // since. Without this the path from the first selection would satisfy the check by itself.
    Window().userFileInfo().SelectedPath.clear();
    way(Form());
    EXPECT_FALSE(Form().isVisible());
    EXPECT_TRUE(Window().isEnabled());
    // The reading hangs on the browser becoming active, which the window system reports later, so
    // the path is compared only after that.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Window()));
    QTest::qWait(0);  // a return to an already active window is delivered from the event loop
    // Compares with m2.pud, so a test using this helper must leave that file selected.
    return Window().userFileInfo().SelectedPath == dir_.File("m2.pud");
  }
};

TEST_F(SmallWindowInProgramTest, TheLogoOpensTheAboutBox) {
  QTest::mouseClick(C().Logo, Qt::LeftButton);
  ASSERT_TRUE(Form().isVisible());
  EXPECT_EQ(Form().windowTitle(), QStringLiteral("Tarvik About... Box"));
  EXPECT_FALSE(Window().isEnabled());
  EXPECT_TRUE(CloseAndSeeTheFileReadAgain([](ui::Taboutform& f) { QTest::keyClick(f.exbut(), Qt::Key_Return); }));
}

TEST_F(SmallWindowInProgramTest, ADoubleClickOnTheLogoGivesTheSameAboutBox) {
  QTest::mouseDClick(C().Logo, Qt::LeftButton);
  ASSERT_TRUE(Form().isVisible());
  EXPECT_EQ(Form().windowTitle(), QStringLiteral("Tarvik About... Box"));
  EXPECT_TRUE(CloseAndSeeTheFileReadAgain([](ui::Taboutform& f) { f.close(); }));
}

TEST_F(SmallWindowInProgramTest, ThePopupMenuOpensTheAboutBox) {
  // Fires the menu's action directly, without popping the menu up, so it is the action's
  // connection that is tested.
  Window().popupMenu().Aboutm->trigger();
  ASSERT_TRUE(Form().isVisible());
  EXPECT_EQ(Form().windowTitle(), QStringLiteral("Tarvik About... Box"));
  EXPECT_TRUE(CloseAndSeeTheFileReadAgain([](ui::Taboutform& f) { QTest::mouseClick(f.exbut(), Qt::LeftButton); }));
}

TEST_F(SmallWindowInProgramTest, ADoubleClickOnTheMinimapZoomsIntoIt) {
  // Kept before the zoom opens, so the comparison uses the picture the user double-clicked.
  const QImage shown = C().Allmap->picture();
  QTest::mouseDClick(C().Allmap, Qt::LeftButton);
  ASSERT_TRUE(Form().isVisible());
  EXPECT_EQ(Form().windowTitle(), QStringLiteral("Tarvik Zoom View"));
  // scaled() without further arguments does no smoothing, so the pictures are equal only if the
  // window enlarges by repeating pixels too.
  EXPECT_EQ(Form().img1()->picture(), shown.scaled(512, 512));
  // The red unit stands at the top-left cell of the 32-cell map.
  QTest::mouseMove(Form().img1(), QPoint(3, 3));
  EXPECT_EQ(Form().lab3()->text(), QStringLiteral("Pointing on : Player 1 (Red) Unit"));
  // 300 / 16 = 18.75, cut down to cell 18, which is the position expected in lab1. The cell holds
  // no unit, so lab3 names the terrain.
  QTest::mouseMove(Form().img1(), QPoint(300, 300));
  EXPECT_EQ(Form().lab1()->text(), QStringLiteral("X position : 18"));
  EXPECT_EQ(Form().lab3()->text(), QStringLiteral("Pointing on : Light Sea from Forest"));
  EXPECT_TRUE(CloseAndSeeTheFileReadAgain([](ui::Taboutform& f) { f.close(); }));
}

TEST_F(SmallWindowInProgramTest, ADoubleClickOnTheFileListZoomsIntoThePictureTheBoxesChoose) {
  C().Dispterr->click();  // units only
  DoubleClickFile(QStringLiteral("m2.pud"));
  ASSERT_TRUE(Form().isVisible());
  // With the terrain box cleared, the source is the picture of units alone and not the combined
  // minimap of the test before.
  EXPECT_EQ(Form().img1()->picture(), C().unitmap->picture().scaled(512, 512));
  // Cell 18 again, far from the unit in cell 0; with no terrain in this view, the pointer text
  // names the background instead.
  QTest::mouseMove(Form().img1(), QPoint(300, 300));
  EXPECT_EQ(Form().lab3()->text(), QStringLiteral("Pointing on : Unit Map Background"));
  EXPECT_TRUE(CloseAndSeeTheFileReadAgain([](ui::Taboutform& f) { QTest::keyClick(&f, Qt::Key_Enter); }));
}

TEST_F(SmallWindowInProgramTest, WithBothBoxesClearedTheFileListOpensNoZoomView) {
  // Both boxes start out ticked, so one click on each clears them and leaves no picture to zoom
  // into.
  C().Dispterr->click();
  C().Dispunit->click();
  DoubleClickFile(QStringLiteral("m2.pud"));
  EXPECT_FALSE(Form().isVisible());
  // An opener that disabled the browser before finding out that there is nothing to show would
  // leave the user locked out.
  EXPECT_TRUE(Window().isEnabled());
}

TEST_F(SmallWindowInProgramTest, MoreInfoShowsTheSelectedFile) {
  QTest::mouseClick(C().More, Qt::LeftButton);
  ASSERT_TRUE(Form().isVisible());
  EXPECT_EQ(Form().windowTitle(), QStringLiteral("Tarvik Additional Information"));
  EXPECT_EQ(Form().lab2()->text(), QStringLiteral("m2"));
  // The carriage return is part of the expected text, so the line must end right after the full
  // path. The map dimension below is pinned in the same way.
  EXPECT_TRUE(Form().lab1()->text().contains(QStringLiteral("Source      \t: ") +
                                            QString::fromStdString(dir_.File("m2.pud")) + QChar(u'\r')));
  EXPECT_TRUE(Form().lab1()->text().contains(QStringLiteral("Map Dimension \t: 32x32\r")));
  EXPECT_FALSE(Window().isEnabled());
  EXPECT_TRUE(CloseAndSeeTheFileReadAgain([](ui::Taboutform& f) { QTest::keyClick(f.exbut(), Qt::Key_Return); }));
}

}  // namespace
}  // namespace tarvik::test
