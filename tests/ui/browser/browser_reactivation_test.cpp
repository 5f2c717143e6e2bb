// The browser becoming active again after one of the program's windows closed: it
// re-reads its folder, selects the file the file manager named (or the one at the same
// place when the current one is gone) and reads it.
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "ui/Openpud/open_war.h"
#include "ui/controls/bevel_panel.h"
#include "ui/controls/file_list_box.h"
#include "ui/controls/image_box.h"
#include "ui/controls/text_label.h"
#include "ui/program_windows.h"
#include "ui_test_support.h"

namespace tarvik::test {
namespace {

// Starts the browser on five valid maps and checks what it does when it becomes active again.
// Apart from the start state and the warning box, the cases click a file, change the disk, the
// stored path or the reselect request, and then call VisitSecondaryWindow() before comparing the
// list, the panels and the path that was read. The request is state shared with the program's
// windows: its flag has to be set together with its path before the visit, and it is found cleared
// afterwards.
class ReactivationTest : public BrowserTest {
 protected:
  void SetUp() override {
    // DeletedFileTest needs a first, a middle and a last file here, and its expected count of 4 is
    // these five less one.
    for (const char* name : {"m1.pud", "m2.pud", "m3.pud", "m4.pud", "m5.pud"}) Write(name, SeaScenarioWithRedUnit());
    StartBrowser();
  }
  // Returned by reference, so a test writes into the very request that the windows use.
  ui::ReselectRequest& Reselect() { return Windows().Reselect(); }
};

TEST_F(ReactivationTest, AtStartNothingIsChosenAndThePlaceholderStays) {
  // A row of -1 means that the list has no current item.
  EXPECT_EQ(C().Listbox->currentRow(), -1);
  EXPECT_TRUE(Window().userFileInfo().SelectedPath.empty());
  EXPECT_EQ(C().Allmap->description(), QStringLiteral("File Minimap"));
}

TEST_F(ReactivationTest, ClosingASecondaryWindowReadsTheCurrentFileAgain) {
  Click("m2.pud");
  // The list selection stays, so only a new reading can fill this path again.
  Window().userFileInfo().SelectedPath.clear();
  VisitSecondaryWindow();
  EXPECT_EQ(Window().userFileInfo().SelectedPath, dir_.File("m2.pud"));
  EXPECT_EQ(C().Listbox->currentFileName(), "m2.pud");
  EXPECT_EQ(QApplication::focusWidget(), C().Listbox);
  // The path now names the file just read, though the flag is down.
  EXPECT_FALSE(Reselect().reselectPathSet);
  EXPECT_EQ(Reselect().reselectPath, dir_.File("m2.pud"));
}

TEST_F(ReactivationTest, SelectsTheFileTheFileManagerNamed) {
  Click("m1.pud");
  // The list still shows m4.pud at this point; the new name has to be on the disk before the visit
  // re-reads the folder.
  ASSERT_TRUE(files_.MoveFile(dir_.File("m4.pud"), dir_.File("renamed.pud")));
  // The current file is m1.pud, which still exists, so ending on renamed.pud proves that the
  // request wins over it.
  Reselect().reselectPath = dir_.File("renamed.pud");
  Reselect().reselectPathSet = true;
  VisitSecondaryWindow();
  EXPECT_EQ(C().Listbox->currentFileName(), "renamed.pud");
  EXPECT_EQ(Window().userFileInfo().SelectedPath, dir_.File("renamed.pud"));
  EXPECT_FALSE(Reselect().reselectPathSet);
}

struct DeletedCase {
  const char* deleted;
  const char* chosenAfter;
};

class DeletedFileTest : public ReactivationTest, public ::testing::WithParamInterface<DeletedCase> {};

TEST_P(DeletedFileTest, TheFileAtTheSamePlaceIsChosenAndRead) {
  // The click has to come first: it makes the row current whose place is kept after the file is
  // gone.
  Click(GetParam().deleted);
  files_.Vanish(dir_.File(GetParam().deleted));
  VisitSecondaryWindow();
  EXPECT_EQ(C().Listbox->count(), 4);
  EXPECT_EQ(C().Listbox->currentFileName(), GetParam().chosenAfter);
  EXPECT_EQ(Window().userFileInfo().SelectedPath, dir_.File(GetParam().chosenAfter));
  EXPECT_TRUE(C().Allmap->isVisible());
  EXPECT_TRUE(C().Open->isEnabled());
}

// m3.pud was row 2, and without it row 2 is m4.pud. m5.pud was row 4, but only rows 0 to 3 remain,
// so the last one, m4.pud, is taken. Without m1.pud, row 0 is m2.pud.
INSTANTIATE_TEST_SUITE_P(Places, DeletedFileTest,
                         ::testing::Values(DeletedCase{"m3.pud", "m4.pud"}, DeletedCase{"m5.pud", "m4.pud"},
                                           DeletedCase{"m1.pud", "m2.pud"}));

TEST_F(ReactivationTest, WhenTheFolderEmptiedTheDisplayShowsTheFileIsGone) {
  Click("m1.pud");
  for (const char* name : {"m1.pud", "m2.pud", "m3.pud", "m4.pud", "m5.pud"}) files_.Vanish(dir_.File(name));
  VisitSecondaryWindow();
  EXPECT_EQ(C().Listbox->count(), 0);
  EXPECT_FALSE(C().Allmap->isVisible());
  EXPECT_FALSE(C().Open->isEnabled());
  EXPECT_FALSE(C().More->isEnabled());
  // These texts differ from those at the start and after a folder change: "File Description" has
  // no leading blank, and the era panel says "File Era" instead of "Map Era".
  EXPECT_EQ(C().Namlab->text(), QStringLiteral("File Name :"));
  EXPECT_EQ(C().Descript->caption(), QStringLiteral("File Description"));
  EXPECT_EQ(C().Era->caption(), QStringLiteral(" File Era"));
  EXPECT_EQ(C().Dims->caption(), QStringLiteral(" Map Dimensions"));
}

TEST_F(ReactivationTest, AWarningBoxClosingDoesNotStartAnotherReading) {
  // The real box takes the activation and gives it back when it closes; the recorder
  // stands in for both, and the browser must not read (and warn) again.
  Click("m1.pud");
  files_.Find(dir_.File("m2.pud"))->lockedByAnotherProgram = true;
  // From here on the recorder counts only what the click on m2.pud and the activations after it
  // cause.
  messages_.Clear();
  Click("m2.pud");
  QDialog box;
  box.show();
  box.activateWindow();
  // The window system reports activation later, through events; without this wait the box might
  // never have been active before it is hidden.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
  box.hide();
  Window().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
  // Runs the events still queued, so that a second reading started by the activation would be
  // counted below.
  QTest::qWait(0);
  EXPECT_EQ(messages_.Messages().size(), 1u);
}

}  // namespace
}  // namespace tarvik::test
