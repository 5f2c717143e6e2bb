// The minimap frame: the wait state painted before the drawing starts, and the two check
// boxes that choose which minimap is shown.
#include <QApplication>
#include <QCheckBox>
#include <QTest>

#include <gtest/gtest.h>

#include "minimap/renderer.h"
#include "ui/Openpud/minimap_frame.h"
#include "ui/Openpud/open_war.h"
#include "ui/controls/bevel_panel.h"
#include "ui/controls/directory_list_box.h"
#include "ui/controls/image_box.h"
#include "ui_test_support.h"

namespace tarvik::test {
namespace {

// Clicks a sample map in a started browser and checks which minimap images, signs and cursor are
// on screen. One test replaces the frame's renderer with a recorder that looks at the window in
// the middle of the drawing. The others set the two check boxes after the click, before it, or
// when a folder change has left no finished minimap, and expect at most one of the three images to
// be visible. Every test needs sea.pud written before the browser starts, so that the list holds
// it.
class BrowserMinimapTest : public BrowserTest {
 protected:
  void SetUp() override {
    Write("sea.pud", SeaScenarioWithRedUnit());
    StartBrowser();
  }
  // Ticks or clears a check box as the user does, by clicking it.
  void SetTicked(QCheckBox* box, bool ticked) {
    // A click toggles, so it is sent only when the state differs. It is aimed at x = 7, on the
    // tick square at the left end, because the middle of a wide box may lie beyond its text, where
    // a click need not count.
    if (box->isChecked() != ticked) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(7, box->height() / 2));
    // A failed ASSERT leaves only this helper; the calling test goes on with the failure recorded.
    ASSERT_EQ(box->isChecked(), ticked);
  }
};

TEST_F(BrowserMinimapTest, TheWaitStateIsOnScreenWhileTheMapIsDrawn) {
  // Each default is the opposite of the expected value, so the test also fails if the recorder is
  // never called.
  struct Seen {
    QString status;
    bool combinedShown = false, terrainShown = true, waitSignShown = false;
    QColor combined, combinedOnScreen;
    bool busyCursor = false;
  } seen;
  // The recorder runs inside the click, between the wait state and the finished map. It has to end
  // in RenderMinimap, or there would be no result for the frame to show afterwards.
  Window().minimapFrame().SetRenderer([&](const TMinimapRequest& request, TUserFileInfo& info) {
    seen.status = C().Statpan->caption();
    seen.combinedShown = C().Allmap->isVisible();
    seen.terrainShown = C().Terrmap->isVisible() || C().unitmap->isVisible();
    seen.waitSignShown = C().Waitimg->isVisible();
    seen.combined = PixelOf(*C().Allmap, 5, 5);
    // Grabbing makes the widget paint itself, so this is the colour the user would see.
    seen.combinedOnScreen = C().Allmap->grab().toImage().pixelColor(5, 5);
    // overrideCursor() is null while no override is set, hence the test before its shape is asked.
    seen.busyCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    return RenderMinimap(request, info);
  });
  Click("sea.pud");
  EXPECT_EQ(seen.status, QStringLiteral(" Status : Please wait , reading Map ..."));
  EXPECT_TRUE(seen.combinedShown);
  EXPECT_FALSE(seen.terrainShown);
  EXPECT_TRUE(seen.waitSignShown);
  EXPECT_EQ(seen.combined, QColor(0, 128, 0));
  EXPECT_EQ(seen.combinedOnScreen, QColor(0, 128, 0));
  EXPECT_TRUE(seen.busyCursor);
  // Null again: the busy cursor was taken back before the click returned.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(C().Waitimg->isVisible());
}

// The first two members are the box states to set, the other three the images expected to be
// visible for them.
struct DisplayChoice {
  bool units, terrain;
  bool combinedShown, unitsShown, terrainShown;
};

class DisplayChoiceTest : public BrowserMinimapTest, public ::testing::WithParamInterface<DisplayChoice> {};

TEST_P(DisplayChoiceTest, TheCheckBoxesChooseTheMinimapAfterTheDrawing) {
  Click("sea.pud");
  // The boxes start ticked, so the row with both true clicks nothing, while the row with both
  // false passes through "terrain only" before it ends with no image.
  SetTicked(C().Dispunit, GetParam().units);
  SetTicked(C().Dispterr, GetParam().terrain);
  EXPECT_EQ(C().Allmap->isVisible(), GetParam().combinedShown);
  EXPECT_EQ(C().unitmap->isVisible(), GetParam().unitsShown);
  EXPECT_EQ(C().Terrmap->isVisible(), GetParam().terrainShown);
}

TEST_P(DisplayChoiceTest, TheCheckBoxesChooseTheMinimapOfTheNextDrawing) {
  // No map has been read yet, so the choice has to last until the click below draws one.
  SetTicked(C().Dispunit, GetParam().units);
  SetTicked(C().Dispterr, GetParam().terrain);
  Click("sea.pud");
  EXPECT_EQ(C().Allmap->isVisible(), GetParam().combinedShown);
  EXPECT_EQ(C().unitmap->isVisible(), GetParam().unitsShown);
  EXPECT_EQ(C().Terrmap->isVisible(), GetParam().terrainShown);
  EXPECT_FALSE(C().Waitimg->isVisible());
}

// Both ticks show the combined image alone, not the two single ones together; no tick shows
// nothing.
INSTANTIATE_TEST_SUITE_P(Choices, DisplayChoiceTest,
                         ::testing::Values(DisplayChoice{true, true, true, false, false},
                                           DisplayChoice{true, false, false, true, false},
                                           DisplayChoice{false, true, false, false, true},
                                           DisplayChoice{false, false, false, false, false}));

TEST_F(BrowserMinimapTest, WhileNoFinishedMinimapIsThereTheBoxesChangeNothingElse) {
  Click("sea.pud");
  C().Dirbox->setDirectory(dir_.MakeFolder("sub"));  // hides the maps; nothing finished to show
  ASSERT_TRUE(Window().userFileInfo().MapPending);
  // With a finished minimap this would leave "units only" and show unitmap, as in the second row
  // above.
  SetTicked(C().Dispterr, false);
  EXPECT_FALSE(C().Allmap->isVisible());
  EXPECT_FALSE(C().unitmap->isVisible());
  EXPECT_FALSE(C().Terrmap->isVisible());
}

}  // namespace
}  // namespace tarvik::test
