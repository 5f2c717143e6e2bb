// The browser's commands on the selected file: the keys of the file list, its popup menu,
// the "Open" button; and the start at a path given on the command line.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/desktop/beep.h"
#include "samples/map_builder.h"
#include "ui/Abouttxt/about_form.h"
#include "ui/Collection/collection_window.h"
#include "ui/Fileman/film_form.h"
#include "ui/Openpud/commands.h"
#include "ui/Openpud/open_war.h"
#include "ui/Openpud/start_path.h"
#include "ui/controls/bevel_panel.h"
#include "ui/controls/directory_list_box.h"
#include "ui/controls/file_list_box.h"
#include "ui/controls/filter_combo_box.h"
#include "ui/program_windows.h"
#include "ui_test_support.h"

namespace tarvik::test {
namespace {

/// What a command brought up.
enum class Opened { Nothing, Delete, Copy, Rename, Move, Attributes, ZoomView, AboutBox };

// Gives the lower-case words that both PrintTo overloads and the failure messages use. The switch
// has no default, so a compiler that warns about unhandled enumerators points here when Opened
// grows.
const char* NameOf(Opened opened) {
  switch (opened) {
    case Opened::Nothing: return "nothing";
    case Opened::Delete: return "delete";
    case Opened::Copy: return "copy";
    case Opened::Rename: return "rename";
    case Opened::Move: return "move";
    case Opened::Attributes: return "attributes";
    case Opened::ZoomView: return "zoom view";
    case Opened::AboutBox: return "about box";
  }
  return "?";
}

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of
// Opened. With it a failed comparison prints "copy" instead of a bare value.
void PrintTo(Opened opened, std::ostream* out) { *out << NameOf(opened); }

class CommandsTest : public BrowserTest {
 protected:
  void SetUp() override {
    for (const char* name : {"a.pud", "b.pud", "c.pud"}) Write(name, SeaScenarioWithRedUnit());
    StartBrowser();
  }

  ui::TFilmForm& Film() { return Windows().FileManager(); }
  ui::Taboutform& Small() { return Windows().SmallWindow(); }
  ui::BrowserCommands& Commands() { return Windows().Commands(); }
  ui::FileListBox& List() { return *C().Listbox; }
  const ui::BrowserPopupMenu& Menu() { return Window().popupMenu(); }

  // Works out the result from what is on screen, not from what the command reported. The file
  // manager window serves five commands and is told apart by the flag set in its request; the
  // small window serves two and is told apart by its title. A visible window that matches none of
  // these counts as Nothing.
  Opened WhatOpened() {
    if (Film().isVisible()) {
      const ui::FilmRequest& r = Film().request();
      if (r.DeleteRequested) return Opened::Delete;
      if (r.CopyRequested) return Opened::Copy;
      if (r.RenameRequested) return Opened::Rename;
      if (r.MoveRequested) return Opened::Move;
      if (r.AttribRequested) return Opened::Attributes;
    }
    if (Small().isVisible()) {
      if (Small().windowTitle() == QStringLiteral("Tarvik Zoom View")) return Opened::ZoomView;
      if (Small().windowTitle() == QStringLiteral("Tarvik About... Box")) return Opened::AboutBox;
    }
    return Opened::Nothing;
  }

  /// Nothing opened, and the browser still takes input.
  void ExpectNothingOpened() {
    EXPECT_EQ(WhatOpened(), Opened::Nothing);
    EXPECT_TRUE(Window().isEnabled());
  }

  /// Closes whatever a command opened, as its Cancel or Close button does, once it has
  /// come up, and waits until the browser is active again.
  void CloseOpened() {
    // Waiting for the window to be active first matters because the key is meant for a dialog that
    // has finished coming up. If nothing was opened, both blocks are skipped and only the wait for
    // the browser remains.
    if (Film().isVisible()) {
      ASSERT_TRUE(QTest::qWaitForWindowActive(&Film()));
      QTest::keyClick(Film().controls().cancbut, Qt::Key_Space);
    }
    if (Small().isVisible()) {
      ASSERT_TRUE(QTest::qWaitForWindowActive(&Small()));
      QTest::keyClick(Small().exbut(), Qt::Key_Return);
    }
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    // Runs the events still queued after the browser became active, so that the caller sees the
    // focus and selection as they settle.
    QTest::qWait(0);
  }

  /// Right-clicks the row of `name` and returns where the click was, on the screen.
  QPoint RightClick(const std::string& name) {
    // The row is looked up by name because its position depends on what the list holds at the
    // moment. A name that is not listed records a failure and yields a null point.
    for (int row = 0; row < List().count(); ++row) {
      if (List().fileNameAt(row) != name) continue;
      const QPoint place = List().visualRect(List().model()->index(row, 0)).center();
      // Only the press is sent, without a release; that is enough to bring up the menu.
      QTest::mousePress(List().viewport(), Qt::RightButton, {}, place);
      return List().viewport()->mapToGlobal(place);
    }
    ADD_FAILURE() << "the file list holds no " << name;
    return {};
  }

  /// Opens the popup menu over the list and clicks `item`.
  void ChooseFromMenu(QAction* item) {
    RightClick("c.pud");
    QMenu& menu = *Menu().PopupMenu1;
    // The item's geometry is used for the click, so the menu has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(item).center());
  }

  // An empty handler takes the place of the beep while a test of this fixture runs.
  desktop::ScopedBeepHandler quiet_{[] {}};
};

// ---- keys -----------------------------------------------------------------------------

struct KeyCase {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  Opened opened;
};

// Prints a case in the form "Ctrl+C opens copy", which GoogleTest shows as the parameter of a
// failed test.
void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << QKeySequence(c.key | c.modifiers).toString().toStdString() << " opens " << NameOf(c.opened);
}

class KeyTest : public CommandsTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTest, OnTheSelectedFile) {
  Click("b.pud");
  QTest::keyClick(&List(), GetParam().key, GetParam().modifiers);
  EXPECT_EQ(WhatOpened(), GetParam().opened);
  if (Film().isVisible()) {
    EXPECT_EQ(Film().request().SourcePath, dir_.File("b.pud"));
  }
  // A command that opens a window leaves the browser disabled, while a key that opens nothing must
  // leave it usable.
  EXPECT_EQ(Window().isEnabled(), GetParam().opened == Opened::Nothing);
  EXPECT_EQ(List().currentFileName(), "b.pud");
  // The modifiers are recorded even when the key is no command: Ctrl+Shift+C opens nothing, yet
  // both modifiers are expected here. The keypad flag is masked out, so Enter on the keypad counts
  // as pressed with no modifier.
  EXPECT_EQ(Commands().LastShiftState(), GetParam().modifiers & ~Qt::KeypadModifier);
}

// Delete is accepted with Shift, Ctrl or Alt as well, while the letter commands need Ctrl alone:
// adding Shift to Ctrl+C or Alt to Ctrl+R, or replacing Ctrl by Alt for M, gives Nothing. Ctrl+X
// stands for a letter that has no command.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTest,
    ::testing::Values(KeyCase{Qt::Key_Delete, {}, Opened::Delete},
                      KeyCase{Qt::Key_Delete, Qt::ShiftModifier, Opened::Delete},
                      KeyCase{Qt::Key_Delete, Qt::ControlModifier, Opened::Delete},
                      KeyCase{Qt::Key_Delete, Qt::AltModifier, Opened::Delete},
                      KeyCase{Qt::Key_Return, {}, Opened::ZoomView},
                      KeyCase{Qt::Key_Return, Qt::ShiftModifier, Opened::ZoomView},
                      KeyCase{Qt::Key_Enter, Qt::KeypadModifier, Opened::ZoomView},
                      KeyCase{Qt::Key_C, Qt::ControlModifier, Opened::Copy},
                      KeyCase{Qt::Key_R, Qt::ControlModifier, Opened::Rename},
                      KeyCase{Qt::Key_M, Qt::ControlModifier, Opened::Move},
                      KeyCase{Qt::Key_A, Qt::ControlModifier, Opened::Attributes},
                      KeyCase{Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, Opened::Nothing},
                      KeyCase{Qt::Key_R, Qt::ControlModifier | Qt::AltModifier, Opened::Nothing},
                      KeyCase{Qt::Key_M, Qt::AltModifier, Opened::Nothing},
                      KeyCase{Qt::Key_X, Qt::ControlModifier, Opened::Nothing}));

TEST_F(CommandsTest, WithNothingSelectedNoKeyOpensAnything) {
  ASSERT_EQ(List().currentRow(), -1);
  // The first pair fixes the element type for the braces after it, so each entry takes one
  // modifier, not a combination.
  for (const auto& [key, modifiers] : {std::pair{Qt::Key_Delete, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier},
                                       {Qt::Key_C, Qt::ControlModifier}, {Qt::Key_R, Qt::ControlModifier},
                                       {Qt::Key_M, Qt::ControlModifier}, {Qt::Key_A, Qt::ControlModifier}}) {
    QTest::keyClick(&List(), key, modifiers);
    ExpectNothingOpened();
    EXPECT_EQ(List().currentRow(), -1);
  }
  // Four of the keys were pressed with Ctrl, but without a selected file none of them was
  // recorded.
  EXPECT_EQ(Commands().LastShiftState(), Qt::NoModifier);
}

TEST_F(CommandsTest, AFileThatWentAwayIsNoFileToActOn) {
  Click("b.pud");
  // Leaves Shift as the recorded state. The later keys come with no modifier or with Ctrl, so if
  // one of them were recorded after the file vanished, the last check would show it.
  QTest::keyClick(&List(), Qt::Key_Delete, Qt::ShiftModifier);
  CloseOpened();
  // The list must still show the row after the file has gone; otherwise the keys below would
  // merely repeat the case of an empty selection.
  ASSERT_EQ(List().currentFileName(), "b.pud");
  files_.Vanish(dir_.File("b.pud"));
  for (Qt::Key key : {Qt::Key_Delete, Qt::Key_Return}) QTest::keyClick(&List(), key);
  QTest::keyClick(&List(), Qt::Key_C, Qt::ControlModifier);
  ExpectNothingOpened();
  EXPECT_EQ(Commands().LastShiftState(), Qt::ShiftModifier) << "kept from the last key-down that found its file";
}

TEST_F(CommandsTest, TheCharacterOfACtrlCombinationNeverReachesTheList) {
  Click("a.pud");
  QApplication::clipboard()->setText(QStringLiteral("left alone"));
  // As X11 delivers Ctrl+C: with the control character as its text. Once the copy dialog
  // is up the disabled browser takes no keys anyway; the list must not see the key when
  // nothing opens either, here because the file has gone.
  for (Opened expected : {Opened::Copy, Opened::Nothing}) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
    QApplication::sendEvent(&List(), &press);
    EXPECT_EQ(WhatOpened(), expected);
    EXPECT_EQ(List().currentFileName(), "a.pud");
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("left alone")) << "Qt's list copies the name";
    CloseOpened();
    // Sets up the second pass: the first finds the file and opens the copy dialog, the next one
    // presses the same key on a row whose file no longer exists.
    files_.Vanish(dir_.File("a.pud"));
  }
}

// C without Ctrl is a search, not the copy command: it moves from a.pud to c.pud and the file
// there is read. Up then steps back to b.pud.
TEST_F(CommandsTest, TheListStillSearchesAndMovesWithTheKeys) {
  Click("a.pud");
  QTest::keyClick(&List(), Qt::Key_C);
  EXPECT_EQ(List().currentFileName(), "c.pud");
  EXPECT_EQ(Window().userFileInfo().SelectedPath, dir_.File("c.pud"));
  QTest::keyClick(&List(), Qt::Key_Up);
  EXPECT_EQ(List().currentFileName(), "b.pud");
  ExpectNothingOpened();
}

// Qt's item views join letters typed in quick succession into one search text. If the character of
// Ctrl+C had entered that text, the plain C that follows would search for more than "c" and miss
// c.pud.
TEST_F(CommandsTest, AfterACtrlCommandTheNextLetterStillFindsItsFile) {
  Click("a.pud");
  QTest::keyClick(&List(), Qt::Key_C, Qt::ControlModifier);
  CloseOpened();
  files_.Vanish(dir_.File("a.pud"));  // the key-down finds no file to act on
  QTest::keyClick(&List(), Qt::Key_C);
  EXPECT_EQ(List().currentFileName(), "c.pud");
}

TEST_F(CommandsTest, EnterWithBothCheckBoxesClearOpensNothing) {
  Click("b.pud");
  // One click clears each box, which works because both start out checked; the two assertions
  // below make sure of that.
  QTest::mouseClick(C().Dispunit, Qt::LeftButton);
  QTest::mouseClick(C().Dispterr, Qt::LeftButton);
  ASSERT_FALSE(C().Dispunit->isChecked());
  ASSERT_FALSE(C().Dispterr->isChecked());
  QTest::keyClick(&List(), Qt::Key_Return);
  ExpectNothingOpened();
}

// Goes through three files with six commands each, closing what opened before the next key. Any
// step that loses the row or the focus stops the test, since the keys after it would act on
// something else.
TEST_F(CommandsTest, TheKeyboardAloneWalksTheFolderAndOpensEveryMode) {
  const std::vector<std::pair<Qt::Key, Opened>> commands = {
      {Qt::Key_Return, Opened::ZoomView}, {Qt::Key_Delete, Opened::Delete},  {Qt::Key_C, Opened::Copy},
      {Qt::Key_R, Opened::Rename},        {Qt::Key_M, Opened::Move},         {Qt::Key_A, Opened::Attributes}};
  ASSERT_EQ(QApplication::focusWidget(), &List());
  for (const char* name : {"a.pud", "b.pud", "c.pud"}) {
    // The first Down starts from no selection and lands on a.pud; the later ones move on by one
    // row.
    QTest::keyClick(&List(), Qt::Key_Down);
    ASSERT_EQ(List().currentFileName(), name);
    EXPECT_EQ(Window().userFileInfo().SelectedPath, dir_.File(name));
    for (const auto& [key, opened] : commands) {
      // Letters get Ctrl, so Key_C becomes the copy command. The codes of Key_Return and
      // Key_Delete lie outside the range from A to Z, and these two are sent bare.
      const Qt::KeyboardModifiers modifiers = key >= Qt::Key_A && key <= Qt::Key_Z ? Qt::ControlModifier : Qt::NoModifier;
      // The key goes to whatever has the focus, not straight to the list, so the pass depends on
      // the focus coming back after each dialog.
      QTest::keyClick(QApplication::focusWidget(), key, modifiers);
      EXPECT_EQ(WhatOpened(), opened) << name;
      CloseOpened();
      EXPECT_EQ(List().currentFileName(), name);
      ASSERT_EQ(QApplication::focusWidget(), &List()) << "after " << NameOf(opened);
    }
  }
}

// ---- popup menu -----------------------------------------------------------------------

TEST_F(CommandsTest, ARightClickOpensTheMenuAtThePointerAndKeepsTheSelection) {
  Click("a.pud");
  // The right click lands on another row than the selected one. That shows the menu acts on the
  // selection, a.pud, and not on the file under the pointer.
  const QPoint pointer = RightClick("c.pud");
  QMenu& menu = *Menu().PopupMenu1;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
  EXPECT_EQ(menu.pos(), pointer);
  EXPECT_EQ(List().currentFileName(), "a.pud");
  EXPECT_EQ(Window().userFileInfo().SelectedPath, dir_.File("a.pud"));
  // Takes the popup down again so that it does not stay open beyond the test.
  menu.hide();
}

TEST_F(CommandsTest, TheLeftButtonOpensNoMenu) {
  Click("a.pud");
  EXPECT_FALSE(Menu().PopupMenu1->isVisible());
}

// The item is a pointer to member because the parameters are built before a fixture, and with it a
// menu, exists. The test applies it to the menu of its own window.
struct MenuCase {
  QAction* ui::BrowserPopupMenu::*item;
  Opened opened;
};

class MenuTest : public CommandsTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuTest, EachItemDoesWhatItsKeyDoes) {
  Click("b.pud");
  ChooseFromMenu(Menu().*GetParam().item);
  EXPECT_EQ(WhatOpened(), GetParam().opened);
  EXPECT_FALSE(Menu().PopupMenu1->isVisible());
  EXPECT_EQ(List().currentFileName(), "b.pud");
  // The file items leave Ctrl as the recorded state, as if their key combination had been pressed;
  // Delete1 does so too, although the Delete key needs no Ctrl. The About item leaves the state
  // empty.
  const bool fileItem = GetParam().opened != Opened::AboutBox;
  EXPECT_EQ(Commands().LastShiftState(), fileItem ? Qt::ControlModifier : Qt::NoModifier);
}

// Runs the same six items without a click on a file first. The right click that opens the menu
// selects nothing, so the five file items have nothing to act on.
TEST_P(MenuTest, WithNothingSelectedOnlyAboutOpens) {
  ChooseFromMenu(Menu().*GetParam().item);
  EXPECT_EQ(WhatOpened(), GetParam().opened == Opened::AboutBox ? Opened::AboutBox : Opened::Nothing);
}

INSTANTIATE_TEST_SUITE_P(Items, MenuTest,
                         ::testing::Values(MenuCase{&ui::BrowserPopupMenu::Delete1, Opened::Delete},
                                           MenuCase{&ui::BrowserPopupMenu::Rename1, Opened::Rename},
                                           MenuCase{&ui::BrowserPopupMenu::Copy1, Opened::Copy},
                                           MenuCase{&ui::BrowserPopupMenu::Move1, Opened::Move},
                                           MenuCase{&ui::BrowserPopupMenu::Attributes1, Opened::Attributes},
                                           MenuCase{&ui::BrowserPopupMenu::Aboutm, Opened::AboutBox}));

// ---- Open -----------------------------------------------------------------------------

struct OpenCase {
  const char* name;
  desktop::OpenResult result;
  const char* message;  ///< as the box shows it, carriage returns as line breaks; nullptr: none
};

class OpenTest : public CommandsTest, public ::testing::WithParamInterface<OpenCase> {};

// Replaces the function that hands a document to its application, so nothing is launched and the
// test chooses the result. A missing association must give one message that names the extension;
// Launched and Failed must both stay silent.
TEST_P(OpenTest, OnlyAMissingAssociationIsReported) {
  const std::string name = GetParam().name;
  Write(name, name.ends_with(".sav") ? samples::SavegameBuilder().Build() : SeaScenarioWithRedUnit());
  // The file was written after SetUp had started the browser, so the list has to be read again
  // before the click can find it.
  Refresh();
  Click(GetParam().name);
  std::vector<std::string> opened;
  Commands().setDocumentOpener([&](const std::string& path) {
    opened.push_back(path);
    return GetParam().result;
  });
  ASSERT_TRUE(C().Open->isEnabled());
  QTest::mouseClick(C().Open, Qt::LeftButton);
  // Comparing the whole vector checks the full path and also that the opener was called exactly
  // once.
  EXPECT_EQ(opened, std::vector<std::string>{dir_.File(GetParam().name)});
  if (!GetParam().message) {
    EXPECT_TRUE(messages_.Messages().empty());
    return;
  }
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_EQ(messages_.Messages()[0].caption, QStringLiteral("Tarvik Warning !"));
  EXPECT_EQ(messages_.Messages()[0].text, QString::fromUtf8(GetParam().message));
  // The selection must survive the message box.
  EXPECT_EQ(List().currentFileName(), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Results, OpenTest,
    ::testing::Values(
        OpenCase{"d.pud", desktop::OpenResult::NoAssociatedApplication,
                 "    No Associated Application      \n\n            for Extension .pud"},
        OpenCase{"e.sav", desktop::OpenResult::NoAssociatedApplication,
                 "    No Associated Application      \n\n            for Extension .sav"},
        OpenCase{"f.pud", desktop::OpenResult::Launched, nullptr},
        OpenCase{"g.pud", desktop::OpenResult::Failed, nullptr}));

// ---- start at a path ------------------------------------------------------------------

/// A folder "maps" with three maps, a text file and a subfolder, and an empty folder
/// "here" beside it, the working directory, where the program is started.
class StartPathTest : public ::testing::Test {
 protected:
  // The folder, its files and the working directory are set up before the windows are made,
  // because the tests expect the browser to begin in "here". The last name is in Latin-1 and not
  // valid UTF-8, so it must be carried as plain bytes.
  StartPathTest() {
    dir_.MakeFolder("maps/old");
    for (const char* name : {"maps/a.pud", "maps/b.pud", "maps/notes.txt", "maps/\xe9t\xe9.pud"})
      dir_.Write(name, SeaScenarioWithRedUnit());
    files_.SetWorkingDirectory(dir_.File("here"));
    windows_ = std::make_unique<ui::ProgramWindows>(files_);
  }

  ui::TOpenWar& Window() { return windows_->Browser(); }
  const ui::BrowserControls& C() { return Window().controls(); }
  std::string Maps() const { return (dir_.Path() / "maps").string(); }

  // The order of these members matters: they are destroyed in reverse, so the windows go first,
  // while the file system they were given and the message recorder still exist.
  platform::MemoryFileSystem files_;
  MemoryFolder dir_{files_, "/home/player"};
  MessageRecorder messages_;
  std::unique_ptr<ui::ProgramWindows> windows_;
};

// Pairs a path as it would be typed on the command line with the bare file name the list should
// end up on.
struct FileStartCase {
  const char* given;  ///< relative to the working directory "here" unless absolute
  const char* name;   ///< the file selected afterwards
};

class FileStartTest : public StartPathTest, public ::testing::WithParamInterface<FileStartCase> {};

// The path is followed before the window has been shown. The directory is compared with the plain
// path of "maps", so "../maps/old/../a.pud" must have its ".." parts resolved and not merely be
// appended to "here".
TEST_P(FileStartTest, TheFileIsSelectedAndRead) {
  EXPECT_EQ(ui::StartAtPath(Window(), GetParam().given), ui::StartPathKind::File);
  const std::string path = Maps() + "/" + GetParam().name;
  EXPECT_EQ(C().Dirbox->directory(), Maps());
  EXPECT_EQ(C().Listbox->currentFileName(), GetParam().name);
  EXPECT_EQ(Window().userFileInfo().SelectedPath, path);
  EXPECT_TRUE(Window().userFileInfo().MapValid);
  EXPECT_TRUE(C().Open->isEnabled());
  EXPECT_TRUE(messages_.Messages().empty());

  windows_->ShowMainWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
  // Showing the window and running its queued events must not reset the directory or drop the
  // selection made beforehand.
  QTest::qWait(0);
  EXPECT_EQ(C().Listbox->currentFileName(), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Paths, FileStartTest,
                         ::testing::Values(FileStartCase{"../maps/b.pud", "b.pud"},
                                           FileStartCase{"../maps/old/../a.pud", "a.pud"},
                                           FileStartCase{"../maps/\xe9t\xe9.pud", "\xe9t\xe9.pud"}));

TEST_F(StartPathTest, AnAbsoluteFilePath) {
  EXPECT_EQ(ui::StartAtPath(Window(), Maps() + "/b.pud"), ui::StartPathKind::File);
  EXPECT_EQ(C().Listbox->currentFileName(), "b.pud");
}

// The mask at the start does not list notes.txt. The filter has to change to all files, or there
// would be no row to select.
TEST_F(StartPathTest, AFileTheFilterHidesIsShownUnderAllFiles) {
  EXPECT_EQ(ui::StartAtPath(Window(), "../maps/notes.txt"), ui::StartPathKind::File);
  EXPECT_EQ(C().Listbox->currentFileName(), "notes.txt");
  EXPECT_EQ(C().Filterbox->currentText(), QStringLiteral("All Files (*.*)"));
  EXPECT_EQ(Window().userFileInfo().SelectedPath, Maps() + "/notes.txt");
}

TEST_F(StartPathTest, AFolderIsShownWithNothingSelected) {
  for (const std::string& given : {Maps(), Maps() + "/", std::string("../maps")}) {
    EXPECT_EQ(ui::StartAtPath(Window(), given), ui::StartPathKind::Folder) << given;
    EXPECT_EQ(C().Dirbox->directory(), Maps()) << given;
    EXPECT_EQ(C().Listbox->currentRow(), -1) << given;
    // The three maps count; notes.txt is hidden by the filter, and the subfolder "old" belongs to
    // the directory list.
    EXPECT_EQ(C().Listbox->count(), 3) << given;
  }
}

TEST_F(StartPathTest, APathThatNamesNothingLeavesTheBrowserInTheWorkingDirectory) {
  const std::string start = C().Dirbox->directory();
  ASSERT_EQ(start, (dir_.Path() / "here").string());
  // Three ways to name nothing: a missing file in an existing folder, an empty text, which is not
  // taken as the working directory, and a path that goes on below a file. In the first and third
  // the folder "maps" exists, but the browser must not move into it.
  for (const std::string& given : {std::string("../maps/z.pud"), std::string(""), Maps() + "/a.pud/x"}) {
    EXPECT_EQ(ui::StartAtPath(Window(), given), ui::StartPathKind::Missing) << given;
    EXPECT_EQ(C().Dirbox->directory(), start) << given;
  }
  EXPECT_TRUE(messages_.Messages().empty());
}

// Ctrl+L opens the collection on the browser's folder; pressed again there it brings back
// the same window, and from another folder it shows that folder's collection instead.
TEST_F(StartPathTest, CtrlLOpensTheCollectionOnTheBrowsersFolder) {
  TempDir cache;  // the index keeps its database and thumbnails there, not in the user's
  // Set before the collection is first opened, so that its index already finds the temporary
  // folder.
  setenv("XDG_CACHE_HOME", cache.Path().c_str(), 1);
  ui::StartAtPath(Window(), Maps());
  windows_->ShowMainWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
  EXPECT_EQ(windows_->Collection(), nullptr);

  QTest::keyClick(&Window(), Qt::Key_L, Qt::ControlModifier);
  // A QPointer turns null when its window is deleted, so it can still be examined at the end,
  // after the first window has been replaced.
  const QPointer<ui::CollectionWindow> first = windows_->Collection();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->rootFolder(), Maps());
  EXPECT_TRUE(first->isVisible());
  EXPECT_FALSE(first->windowTitle().isEmpty());

  Window().activateWindow();
  QTest::keyClick(&Window(), Qt::Key_L, Qt::ControlModifier);
  // Same folder, same window: comparing the pointers tells a window brought back from a new one
  // that merely looks alike.
  EXPECT_EQ(windows_->Collection(), first.data());

  ui::StartAtPath(Window(), Maps() + "/old");
  QTest::keyClick(&Window(), Qt::Key_L, Qt::ControlModifier);
  QTest::qWait(0);  // the window closed is deleted from the event loop
  ASSERT_NE(windows_->Collection(), nullptr);
  EXPECT_EQ(windows_->Collection()->rootFolder(), Maps() + "/old");
  // Either outcome will do: the old window is deleted already, or it is closed and waits for
  // deletion.
  EXPECT_TRUE(first.isNull() || !first->isVisible());
  windows_->Collection()->close();
  // The variable belongs to the whole process, so it is removed before later tests run.
  unsetenv("XDG_CACHE_HOME");
}

}  // namespace
}  // namespace tarvik::test
