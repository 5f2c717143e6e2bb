// A name typed into the file-name edit: Enter reads it, leaving the edit reads it too, and
// a name that names no file gives the warning (but not when the focus goes on to the
// file controls).
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "ui/Openpud/open_war.h"
#include "ui/controls/file_list_box.h"
#include "ui/controls/filter_combo_box.h"
#include "ui_test_support.h"

namespace tarvik::test {
namespace {

// Two maps are written before the browser starts, so the file list already holds them when a test
// begins. Type puts a name into the edit, and the test then ends the entry with Enter or by moving
// the focus elsewhere. The outcome is read back from the current row of the file list, the
// SelectedPath in the window's TUserFileInfo and the recorded messages. A name that is found
// changes the first two and leaves the messages empty.
class TypedNameTest : public BrowserTest {
 protected:
  void SetUp() override {
    Write("alpha.pud", SeaScenarioWithRedUnit());
    Write("beta.pud", SeaScenarioWithRedUnit());
    StartBrowser();
  }
  // Selecting the old text first makes the typed characters replace it; otherwise they would be
  // added to what the edit holds, such as the mask it starts with.
  void Type(const QString& text) {
    C().Filnam->setFocus();
    C().Filnam->selectAll();
    QTest::keyClicks(C().Filnam, text);
  }
};

TEST_F(TypedNameTest, EnterOnAnExistingNameReadsItAsAClickWould) {
  Type(QStringLiteral("beta.pud"));
  QTest::keyClick(C().Filnam, Qt::Key_Return);
  EXPECT_EQ(C().Listbox->currentFileName(), "beta.pud");
  EXPECT_EQ(Window().userFileInfo().SelectedPath, dir_.File("beta.pud"));
  EXPECT_TRUE(C().Open->isEnabled());
  EXPECT_TRUE(messages_.Messages().empty());
}

TEST_F(TypedNameTest, EnterOnAMissingNameWarnsWithACapitalN) {
  Type(QStringLiteral("gamma.pud"));
  QTest::keyClick(C().Filnam, Qt::Key_Return);
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_EQ(messages_.Messages()[0].caption, QStringLiteral("Tarvik Warning !"));
  EXPECT_EQ(messages_.Messages()[0].text, QStringLiteral("File gamma.pud does Not Exist !"));
  EXPECT_EQ(C().Listbox->currentRow(), -1);
}

TEST_F(TypedNameTest, SlashesCannotBeTyped) {
  Type(QStringLiteral("a/b\\c"));
  EXPECT_EQ(C().Filnam->text(), QStringLiteral("abc"));
}

TEST_F(TypedNameTest, TabbingAwayFromTheMaskWarnsAndKeepsTheFocus) {
  C().Filnam->setFocus();
  ASSERT_EQ(C().Filnam->text(), QStringLiteral("*.pud;*.sav"));
  QTest::keyClick(C().Filnam, Qt::Key_Tab);  // on to "More Info"
  ASSERT_EQ(messages_.Messages().size(), 1u);
  // Leaving the edit gives "not" in lower case, while Enter on a missing name gives "Not", so the
  // two ways out are told apart by their text.
  EXPECT_EQ(messages_.Messages()[0].text, QStringLiteral("File *.pud;*.sav does not Exist !"));
  EXPECT_EQ(QApplication::focusWidget(), C().Filnam);
}

TEST_F(TypedNameTest, MovingOnToTheFileControlsGivesNoWarning) {
  for (QWidget* fileControl : {static_cast<QWidget*>(C().Listbox), static_cast<QWidget*>(C().Filterbox)}) {
    C().Filnam->setFocus();
    QTest::mouseClick(fileControl, Qt::LeftButton, {}, QPoint(5, 5));
    // The focus is also set directly, so the edit loses it whatever the click at that point did.
    fileControl->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), fileControl);
  }
  EXPECT_TRUE(messages_.Messages().empty());
}

TEST_F(TypedNameTest, LeavingTheEditOnAnExistingNameReadsIt) {
  Type(QStringLiteral("alpha.pud"));
  C().Dispunit->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(Window().userFileInfo().SelectedPath, dir_.File("alpha.pud"));
  EXPECT_EQ(C().Listbox->currentFileName(), "alpha.pud");
  EXPECT_TRUE(messages_.Messages().empty());
}

TEST_F(TypedNameTest, APathTakesTheListsIntoItsFolder) {
  // The folder "other" is not the one the browser shows, so Enter has to change the directory
  // before it can select the file.
  const std::string elsewhere = dir_.File("other/delta.pud");
  dir_.Write("other/delta.pud", SeaScenarioWithRedUnit());
  C().Filnam->setText(QString::fromStdString(elsewhere));  // pasted: slashes cannot be typed
  C().Filnam->setFocus();
  QTest::keyClick(C().Filnam, Qt::Key_Return);
  EXPECT_EQ(C().Listbox->directory(), dir_.File("other"));
  EXPECT_EQ(C().Listbox->currentFileName(), "delta.pud");
  EXPECT_EQ(Window().userFileInfo().SelectedPath, elsewhere);
  EXPECT_TRUE(C().Open->isEnabled());
}

}  // namespace
}  // namespace tarvik::test
