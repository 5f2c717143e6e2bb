// The file manager started from the real browser window: after each operation, or a
// Cancel, the browser becomes active again and selects the right file: the renamed one,
// the copied one, or the one that took the place of a deleted or moved file.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/desktop/beep.h"
#include "ui/Fileman/film_form.h"
#include "ui/Openpud/open_war.h"
#include "ui/controls/directory_list_box.h"
#include "ui/controls/file_list_box.h"
#include "ui/program_windows.h"
#include "ui_test_support.h"

namespace tarvik::test {
namespace {

class FilmFromBrowserTest : public BrowserTest {
 protected:
  void SetUp() override {
    for (const char* name : {"a.pud", "b.pud", "c.pud"}) Write(name, SeaScenarioWithRedUnit());
    dir_.MakeFolder("backup");
    StartBrowser();
  }

  ui::TFilmForm& Film() { return Windows().FileManager(); }
  const ui::FilmControls& F() { return Film().controls(); }

  /// The dialog has come up over the disabled browser.
  void Shown() {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Film()));
    EXPECT_FALSE(Window().isEnabled());
  }
  /// Clicks a button of the dialog and waits until the browser is active again and has
  /// made its choice.
  void Finish(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(Film().isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    QTest::qWait(0);
    EXPECT_TRUE(Window().isEnabled());
    EXPECT_FALSE(Windows().Reselect().reselectPathSet);
  }
  std::string Current() { return C().Listbox->currentFileName(); }
  std::string ReadFile() { return Window().userFileInfo().SelectedPath; }

  desktop::ScopedBeepHandler quiet_{[] {}};
};

TEST_F(FilmFromBrowserTest, AfterARenameTheNewNameIsSelectedAndRead) {
  Click("b.pud");
  Film().Rename(dir_.File("b.pud"));
  Shown();
  QTest::keyClicks(F().namedit, QStringLiteral("new.pud"));
  Finish(F().okbut);
  EXPECT_EQ(Current(), "new.pud");
  EXPECT_EQ(ReadFile(), dir_.File("new.pud"));
}

TEST_F(FilmFromBrowserTest, AfterACopyTheOriginalStaysSelected) {
  Click("b.pud");
  Film().CopyF(dir_.File("b.pud"));
  Shown();
  QTest::keyClicks(F().namedit, QStringLiteral("a0.pud"));  // listed before b.pud
  Finish(F().okbut);
  EXPECT_TRUE(files_.FileExists(dir_.File("a0.pud")));
  EXPECT_EQ(Current(), "b.pud");
  EXPECT_EQ(ReadFile(), dir_.File("b.pud"));
}

TEST_F(FilmFromBrowserTest, AfterADeleteTheFileInItsPlaceIsSelected) {
  Click("b.pud");
  Film().Delete(dir_.File("b.pud"));
  Shown();
  Finish(F().okbut);
  EXPECT_EQ(Current(), "c.pud");
  EXPECT_EQ(ReadFile(), dir_.File("c.pud"));

  Film().Delete(dir_.File("c.pud"));  // the last: the new last one follows
  Shown();
  Finish(F().okbut);
  EXPECT_EQ(Current(), "a.pud");
}

// The browser's file changed by a click after its last activation; the request is about
// the clicked file, and so is the choice afterwards.
TEST_F(FilmFromBrowserTest, TheChoiceFollowsTheFileOfTheRequestNotAnEarlierOne) {
  Click("a.pud");
  VisitSecondaryWindow();
  Click("c.pud");
  Film().Delete(dir_.File("c.pud"));
  Shown();
  Finish(F().okbut);
  EXPECT_EQ(Current(), "b.pud");
}

TEST_F(FilmFromBrowserTest, AfterAMoveTheFileInItsPlaceIsSelected) {
  Click("a.pud");
  Film().MoveF(dir_.File("a.pud"));
  Shown();
  ASSERT_TRUE(F().dirbox->setDirectory(dir_.File("backup")));
  Finish(F().okbut);
  EXPECT_TRUE(files_.FileExists(dir_.File("backup/a.pud")));
  EXPECT_EQ(Current(), "b.pud");
  EXPECT_EQ(C().Listbox->directory(), dir_.Path().string());
}

TEST_F(FilmFromBrowserTest, AMoveThatStopsAtTheDeleteKeepsTheFileSelected) {
  files_.Find(dir_.File("b.pud"))->attributes |= platform::attr::kReadOnly;
  Click("b.pud");
  Film().MoveF(dir_.File("b.pud"));
  Shown();
  ASSERT_TRUE(F().dirbox->setDirectory(dir_.File("backup")));
  Finish(F().okbut);
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_TRUE(messages_.Messages()[0].text.startsWith(QStringLiteral("Could not MOVE ->D  b.pud")));
  EXPECT_EQ(Current(), "b.pud");
}

TEST_F(FilmFromBrowserTest, AfterCancelOrAnAttributeChangeTheSelectionStays) {
  Click("c.pud");
  Film().CopyF(dir_.File("c.pud"));
  Shown();
  Finish(F().cancbut);
  EXPECT_EQ(Current(), "c.pud");

  Film().Atrib(dir_.File("c.pud"));
  Shown();
  QTest::mouseClick(F().hd, Qt::LeftButton);
  Finish(F().okbut);
  EXPECT_EQ(Current(), "c.pud");
}

}  // namespace
}  // namespace tarvik::test
