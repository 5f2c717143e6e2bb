// The file-manager dialog through its real widgets: the five modes with their texts,
// layouts and proposals, the Special button, the label upkeep, the key filter for typed
// and pasted text, the keys, OK, Cancel and the close box.
#include <QAccessible>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "film_test_support.h"
#include "platform/real_files.h"
#include "ui/controls/directory_list_box.h"
#include "ui/controls/drive_combo_box.h"
#include "ui/controls/image_box.h"
#include "ui/controls/text_label.h"

namespace tarvik::test {
namespace {

using ui::FilmMode;

// Runs the file-manager dialog through clicks, keys and pasted text, and compares its label,
// layout, files and messages with what each mode should give. Opening a mode disables the browser;
// OK, Cancel and the close box hide the dialog and enable it again. OK and Cancel also fill in the
// reselection record, which the close box leaves alone. Several tests reopen the same form in
// another mode, so they close it in between and can notice state carried over.
void OpenIn(ui::TFilmForm& form, FilmMode mode, const std::string& path) {
  switch (mode) {
    case FilmMode::Delete: form.Delete(path); break;
    case FilmMode::Copy: form.CopyF(path); break;
    case FilmMode::Rename: form.Rename(path); break;
    case FilmMode::Move: form.MoveF(path); break;
    case FilmMode::Attributes: form.Atrib(path); break;
  }
}

// Each test starts with one file of 1000 bytes, whose full path is kept in castle_; the dialog
// shows only the last part of that path in most labels.
class FilmFormTest : public FilmDialogTest {
 protected:
  FilmFormTest() { castle_ = Write("CASTLE.PUD", PatternBytes(1000)); }
  void Open(FilmMode mode, const std::string& path) { OpenIn(Form(), mode, path); }
  std::string castle_;
};

// Which controls each mode shows, where its buttons sit, and who has the focus.
TEST_F(FilmFormTest, EachModeOpensWithItsLabelLayoutAndFocus) {
  const ui::FilmControls& c = C();
  const std::string folder = Folder();
  // One row per mode. The move label names the folder twice because the target starts out as the
  // source's own folder. A null focus means that the row makes no demand on the focus.
  const struct {
    FilmMode mode;
    std::string label;
    int height, okTop, cancelTop;
    bool edit, lists, special, checkBoxes;
    QWidget* focus;
  } cases[] = {
      {FilmMode::Delete, "Are You Sure You Want to \r\rDELETE \r\rCASTLE.PUD ?", 100, 17, 58, false, false, false, false, c.okbut},
      {FilmMode::Copy, "COPY  File \r\rCASTLE.PUD to", 100, 7, 37, true, false, true, false, c.namedit},
      {FilmMode::Rename, "RENAME  File \r\rCASTLE.PUD on", 100, 17, 58, true, false, false, false, c.namedit},
      {FilmMode::Move, "MOVE  File  CASTLE.PUD\r\rfrom " + folder + "\r\rto " + folder, 200, 100, 131, false, true, true, false, c.dirbox},
      {FilmMode::Attributes, "Change File ATTRIBUTES of \r\rCASTLE.PUD", 140, 65, 100, false, false, false, true, nullptr},
  };
  for (const auto& m : cases) {
    // Adds the mode's number to each failure below, since the loop shares its checks among all
    // five.
    SCOPED_TRACE(static_cast<int>(m.mode));
    Open(m.mode, castle_);
    EXPECT_TRUE(Form().isVisible());
    EXPECT_FALSE(browser_.isEnabled());
    EXPECT_EQ(Form().windowTitle(), QStringLiteral("Tarvik File Manager"));
    EXPECT_EQ(Label(), m.label);
    // The label breaks lines at carriage returns, while its accessible name has line feeds in
    // their place.
    EXPECT_EQ(c.msg->accessibleName().toStdString(), QString::fromStdString(m.label).replace(u'\r', u'\n').toStdString());
    EXPECT_EQ(Form().size(), QSize(342, m.height));
    EXPECT_EQ(c.okbut->y(), m.okTop);
    EXPECT_EQ(c.cancbut->y(), m.cancelTop);
    EXPECT_EQ(c.cancbut->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(c.img->isVisible());
    EXPECT_EQ(c.namedit->isVisible(), m.edit);
    EXPECT_EQ(c.dirbox->isVisible(), m.lists);
    EXPECT_EQ(c.dribox->isVisible(), m.lists);
    EXPECT_EQ(c.spbut->isVisible(), m.special);
    for (QCheckBox* box : {c.hd, c.ro, c.sy, c.ar}) EXPECT_EQ(box->isVisible(), m.checkBoxes);
    if (m.focus) {
      EXPECT_EQ(Form().focusWidget(), m.focus);
    }
    // Closes the dialog before the next mode opens, and so checks for every mode that Cancel gives
    // the browser back.
    ClickCancel();
    EXPECT_FALSE(Form().isVisible());
    EXPECT_TRUE(browser_.isEnabled());
  }
}

// What the dialog shows reaches assistive technology: every visible control has a name.
TEST_F(FilmFormTest, EveryVisibleControlHasAnAccessibleName) {
  for (FilmMode mode : {FilmMode::Delete, FilmMode::Copy, FilmMode::Rename, FilmMode::Move, FilmMode::Attributes}) {
    Open(mode, castle_);
    // Special reveals further controls in these two modes, and they need names as well.
    if (mode == FilmMode::Copy || mode == FilmMode::Move) ClickSpecial();
    // Only direct children are visited; the inner parts of a compound control, such as a list's
    // viewport, are left out.
    for (QWidget* control : Form().findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (!control->isVisible()) continue;
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
      ASSERT_NE(accessible, nullptr);
      EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << control->objectName().toStdString();
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&Form())->text(QAccessible::Name),
              QStringLiteral("Tarvik File Manager"));
    ClickCancel();
  }
}

TEST_F(FilmFormTest, TheWarningSignIsDrawnAndNamed) {
  Form().Delete(castle_);
  const ui::ImageBox& img = *C().img;
  EXPECT_EQ(img.size(), QSize(32, 32));
  EXPECT_EQ(img.accessibleName(), QStringLiteral("Warning sign"));
  // Three sample pixels stand for the whole drawing: the grey corner, a yellow one and a black
  // one.
  EXPECT_EQ(img.picture().pixelColor(0, 0), QColor(192, 192, 192));
  EXPECT_EQ(img.picture().pixelColor(10, 24), QColor(255, 255, 0));
  EXPECT_EQ(img.picture().pixelColor(15, 12), QColor(Qt::black));
}

// Only what follows the last dot is replaced, so "A.B.PUD" gives "A.B.bak", and a name without a
// dot gets ".bak" appended. Two of these files are not created here: the proposal comes from the
// name alone.
TEST_F(FilmFormTest, CopyProposesTheNameWithBakAndTheSpecialButtonForADirectory) {
  for (const auto& [name, proposal] : {std::pair{"CASTLE.PUD", "CASTLE.bak"}, std::pair{"README", "README.bak"},
                                       std::pair{"A.B.PUD", "A.B.bak"}}) {
    Form().CopyF(File(name));
    EXPECT_EQ(Edit(), proposal);
    EXPECT_EQ(C().namedit->selectedText(), QString::fromLatin1(proposal));  // typing replaces it
    EXPECT_EQ(C().spbut->text(), QStringLiteral("Directory ..."));
    EXPECT_EQ(C().spbut->y(), 68);
    ClickCancel();
  }
}

TEST_F(FilmFormTest, RenameStartsWithAnEmptyEdit) {
  // The copy leaves its proposal "CASTLE.bak" in the shared edit, so the empty edit afterwards
  // shows that Rename clears it.
  Form().CopyF(castle_);
  ClickCancel();
  Form().Rename(castle_);
  EXPECT_EQ(Edit(), "");
}

// The root is the edge case for splitting a path: the folder must come out as "/" and not as an
// empty text.
TEST_F(FilmFormTest, MovingAFileInTheRootShowsTheRootOnBothLines) {
  Form().MoveF("/ISLANDS.PUD");
  EXPECT_EQ(Label(), "MOVE  File  ISLANDS.PUD\r\rfrom /\r\rto /");
  EXPECT_EQ(C().dirbox->directory(), "/");
  EXPECT_EQ(C().spbut->text(), QStringLiteral("Filename ..."));
}

TEST_F(FilmFormTest, ChoosingAnotherDirectoryInMoveModeRewritesTheLastLine) {
  MakeFolder("backup");
  Form().MoveF(castle_);
  ChooseDirectory(File("backup"));
  EXPECT_EQ(Label(), "MOVE  File  CASTLE.PUD\r\rfrom " + Folder() + "\r\rto " + File("backup"));
}

// After Special the label shows both paths, the source cut at 40 characters and the
// target at 37, and follows every change of the name or the directory.
TEST_F(FilmFormTest, SpecialInMoveModeAsksForANameAndShortensThePaths) {
  MakeFolder("MAPS/CAMPAIGN/HUMAN");
  const std::string source = Write("MAPS/CAMPAIGN/HUMAN/ISLANDS.PUD", PatternBytes(10));
  Form().MoveF(source);
  ClickSpecial();
  const std::string folder = Folder();
  // The cuts below depend on the length of the folder, so another length stops the test here with
  // a clear reason.
  ASSERT_EQ(folder.size(), 23u) << "the expected texts assume a folder of 23 characters";
  EXPECT_FALSE(C().spbut->isVisible());
  EXPECT_TRUE(Form().request().ExtendedTarget);
  EXPECT_EQ(Form().size(), QSize(342, 235));
  EXPECT_EQ(Edit(), "ISLANDS.PUD");
  // The source line comes to 24 characters of path, 5 for " ... " and 11 for the name, which makes
  // 40. The target line keeps 21 of the path: 21 + 5 + 11 = 37.
  EXPECT_EQ(Label(), "MOVE  File\r\r" + folder + "/ ... ISLANDS.PUD\r\rto " + folder.substr(0, 21) +
                         " ... ISLANDS.PUD");

  ChooseDirectory(folder);
  Type("X");
  // The X is added to the name because Special leaves it unselected. The target is now 23 + 13 =
  // 36 characters long, which is below 37, so it appears uncut.
  EXPECT_EQ(Label(), "MOVE  File\r\r" + folder + "/ ... ISLANDS.PUD\r\rto " + folder + "/ISLANDS.PUDX");
}

TEST_F(FilmFormTest, SpecialInCopyModeAsksForADirectoryAndOffersThePlainName) {
  Form().CopyF(castle_);
  ChooseDirectory(Folder());  // copy mode leaves the list where it was
  EXPECT_EQ(Label(), "COPY  File \r\rCASTLE.PUD to");
  ClickSpecial();
  const ui::FilmControls& c = C();
  // Special replaces the proposal "CASTLE.bak" with the original name, since the copy may now go
  // to another directory. Until one is chosen, source and target read the same.
  EXPECT_EQ(Edit(), "CASTLE.PUD");
  EXPECT_EQ(Label(), "COPY  File\r\r" + castle_ + "\r\rto " + castle_);
  EXPECT_EQ(Form().size(), QSize(342, 235));
  EXPECT_EQ(c.namedit->y(), 100);
  EXPECT_EQ(c.dirbox->y(), 137);
  EXPECT_EQ(c.dribox->y(), 197);
  EXPECT_EQ(c.okbut->y(), 137);
  EXPECT_EQ(c.cancbut->y(), 192);
  EXPECT_TRUE(c.dirbox->isVisible());
  EXPECT_FALSE(c.spbut->isVisible());
  ClickCancel();

  // The next copy keeps the directory the list showed last, and Special is back.
  Form().CopyF(castle_);
  EXPECT_EQ(c.dirbox->directory(), Folder());
  EXPECT_TRUE(c.spbut->isVisible());
  EXPECT_FALSE(Form().request().ExtendedTarget);
}

// Slashes and backslashes never reach the edit where it must hold a bare name, whether
// typed or pasted; in a plain copy a path may be typed.
TEST_F(FilmFormTest, TheKeyFilterDropsSeparatorsTypedOrPastedWhereANameIsAsked) {
  Form().Rename(castle_);
  Type("a/b\\c");
  EXPECT_EQ(Edit(), "abc");
  Paste("x/y\\z");
  EXPECT_EQ(Edit(), "abcxyz");
  ClickCancel();

  Form().CopyF(castle_);
  // The proposal is selected on opening, so the typed path replaces it; the pasted text then
  // follows at the cursor.
  Type("../BACKUP/B.PUD");
  Paste("\\x");
  EXPECT_EQ(Edit(), "../BACKUP/B.PUD\\x");
  ClickSpecial();
  Type("/");
  Paste("../a/b");
  // Special has put "CASTLE.PUD" back and switched the filter on. The typed slash vanishes, and
  // "../a/b" loses its two slashes but keeps its dots.
  EXPECT_EQ(Edit(), "CASTLE.PUD..ab");
  ClickCancel();

  Form().MoveF(castle_);
  ClickSpecial();
  // The edit already holds the file's name after Special; without clearing it, the pasted text
  // would be appended to it.
  C().namedit->clear();
  Paste("/etc/passwd");
  EXPECT_EQ(Edit(), "etcpasswd");
  ClickCancel();
}

TEST_F(FilmFormTest, EnterInTheEditCarriesTheRequestOut) {
  Form().Rename(castle_);
  Type("NEW.PUD");
  QTest::keyClick(C().namedit, Qt::Key_Return);
  EXPECT_FALSE(Form().isVisible());
  // A request that succeeds beeps once; the failed copy in the last test does not beep.
  EXPECT_EQ(beeps_, 1);
  EXPECT_TRUE(Files().FileExists(File("NEW.PUD")));
  EXPECT_FALSE(Files().FileExists(castle_));
}

// There is no default button: Enter clicks the focused button, and elsewhere does nothing.
TEST_F(FilmFormTest, EnterClicksOnlyAFocusedButton) {
  Form().Atrib(castle_);
  // The focus goes to a check box, which is no push button, so Enter must leave the dialog open.
  C().ro->setFocus();
  QTest::keyClick(C().ro, Qt::Key_Return);
  EXPECT_TRUE(Form().isVisible());
  ClickCancel();

  Form().Delete(castle_);
  ASSERT_EQ(Form().focusWidget(), C().okbut);
  QTest::keyClick(C().okbut, Qt::Key_Return);
  EXPECT_FALSE(Form().isVisible());
  EXPECT_FALSE(Files().FileExists(castle_));
}

TEST_F(FilmFormTest, EscapeDoesNothing) {
  // A recognisable path with the flag down, so that any write to the record would show.
  reselect_ = {"/elsewhere", false};
  Form().CopyF(castle_);
  QTest::keyClick(C().namedit, Qt::Key_Escape);
  // Sent to the form as well as the edit, because the focused control could swallow the key before
  // the dialog sees it.
  QTest::keyClick(&Form(), Qt::Key_Escape);
  EXPECT_TRUE(Form().isVisible());
  EXPECT_FALSE(browser_.isEnabled());
  EXPECT_EQ(reselect_.reselectPath, "/elsewhere");
  EXPECT_FALSE(reselect_.reselectPathSet);
  EXPECT_EQ(State().size(), 1u);
}

// Cancel after changing the check boxes changes nothing; the browser keeps its selection.
TEST_F(FilmFormTest, CancelChangesNothingAndHandsBackTheSelection) {
  const auto before = State();
  // This is the file the browser has selected; Cancel must copy it into the reselection record.
  selection_ = castle_;
  Form().Atrib(castle_);
  // Every box is toggled, so attributes applied by mistake would make the later state differ.
  for (QCheckBox* box : {C().hd, C().ro, C().sy, C().ar}) QTest::mouseClick(box, Qt::LeftButton);
  ClickCancel();
  EXPECT_EQ(State(), before);
  EXPECT_EQ(reselect_.reselectPath, castle_);
  EXPECT_TRUE(reselect_.reselectPathSet);
  EXPECT_TRUE(browser_.isEnabled());
  EXPECT_EQ(beeps_, 0);
  EXPECT_TRUE(messages_.Messages().empty());
}

// Unlike Cancel, closing the window leaves both the path and its flag untouched, and the file is
// not deleted.
TEST_F(FilmFormTest, TheCloseBoxLeavesTheReselectionAsItWas) {
  reselect_ = {"/elsewhere", false};
  Form().Delete(castle_);
  Form().close();
  EXPECT_FALSE(Form().isVisible());
  EXPECT_TRUE(browser_.isEnabled());
  EXPECT_EQ(reselect_.reselectPath, "/elsewhere");
  EXPECT_FALSE(reselect_.reselectPathSet);
  EXPECT_TRUE(Files().FileExists(castle_));
}

TEST_F(FilmFormTest, OkCarriesOutOnceAndClosesAlsoAfterAFailure) {
  // Occupies the name that Copy proposes, so accepting the proposal makes the copy fail.
  Write("CASTLE.bak", PatternBytes(5, 9));
  const auto before = State();
  Form().CopyF(castle_);
  ClickOk();
  EXPECT_FALSE(Form().isVisible());
  EXPECT_TRUE(browser_.isEnabled());
  EXPECT_TRUE(reselect_.reselectPathSet);
  // Even after the failure the browser is told to select the original file again.
  EXPECT_EQ(reselect_.reselectPath, castle_);
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Could not COPY  CASTLE.PUD  to  CASTLE.bak"});
  EXPECT_EQ(State(), before);

  Form().doit();  // a late second OK finds no request
  // The count is still 1: the repeated call neither tries the copy again nor warns a second time.
  EXPECT_EQ(messages_.Messages().size(), 1u);
  EXPECT_EQ(beeps_, 0);
}

}  // namespace
}  // namespace tarvik::test
