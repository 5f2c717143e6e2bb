// A click on a file and what the window makes of the reader's verdict: panels, pictures,
// the enabled buttons, and the failures (a file another program holds, one replaced by a
// folder or a pipe since it was listed, a device error).
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/memory_file_system.h"
#include "platform/posix_file_system.h"
#include "samples/map_builder.h"
#include "ui/Openpud/minimap_frame.h"
#include "ui/Openpud/open_war.h"
#include "ui/controls/bevel_panel.h"
#include "ui/controls/directory_list_box.h"
#include "ui/controls/file_list_box.h"
#include "ui/controls/image_box.h"
#include "ui/controls/text_label.h"
#include "ui/program_windows.h"
#include "ui_test_support.h"

namespace tarvik::test {
namespace {

// Clicks files of many kinds and checks that the panels, the three minimaps, the command buttons,
// the stored file info and the warnings agree on the outcome. The fixture's tests write their
// files into an in-memory file system, start the browser so that it lists them, and then click;
// faults and replacements that must hit a listed file are put in after the start. Several click a
// good map first, so that it shows whether the next file clears or keeps what was there. Two tests
// build their own windows, one on the real disk and one on a purely fake folder.
const QColor kLightSeaOfForest(64, 88, 204);
const QColor kRedPlayer(168, 0, 0);
// The colour of unit map cells that hold no unit.
const QColor kUnitGround(128, 128, 128);
const QColor kNavy(0, 0, 128);

class BrowserSelectionTest : public BrowserTest {
 protected:
  // Open and More are expected to switch together; using EXPECT reports both even when the first
  // is wrong.
  void ExpectCommandsEnabled(bool enabled) {
    EXPECT_EQ(C().Open->isEnabled(), enabled);
    EXPECT_EQ(C().More->isEnabled(), enabled);
  }
};

TEST_F(BrowserSelectionTest, AValidScenarioFillsThePanelsAndTheThreeMinimaps) {
  const std::string path = Write("sea.pud", SeaScenarioWithRedUnit());
  StartBrowser();
  Click("sea.pud");

  EXPECT_EQ(C().Descript->caption(), QStringLiteral(" Description : Tarvik sample"));
  EXPECT_EQ(C().Dims->caption(), QStringLiteral(" Dimensions : 32 x 32"));
  EXPECT_EQ(C().Era->caption(), QStringLiteral(" Terrain :        Forest"));
  EXPECT_TRUE(C().Statpan->caption().startsWith(QStringLiteral(" Status : Valid Warcraft II")));
  // The label may shorten a long path, so the whole one is checked in its tooltip.
  EXPECT_EQ(C().Namlab->toolTip(), QString::fromStdString(path));
  ExpectCommandsEnabled(true);

  // A 32-cell map: every cell is a 4 × 4 block; the red unit covers the first one.
  EXPECT_TRUE(C().Allmap->isVisible());
  EXPECT_FALSE(C().Terrmap->isVisible());
  EXPECT_FALSE(C().unitmap->isVisible());
  EXPECT_FALSE(C().Waitimg->isVisible());
  // 128 pixels over 32 cells give 4 per cell: pixel 3, 3 is the last of cell 0, 0 and pixel 4, 4
  // the first of cell 1, 1. The two checks together fix the edge of the unit's block.
  EXPECT_EQ(PixelOf(*C().Allmap, 3, 3), kRedPlayer);
  EXPECT_EQ(PixelOf(*C().Allmap, 4, 4), kLightSeaOfForest);
  // The two single images are hidden but already drawn, so a check box can bring them up without a
  // new reading.
  EXPECT_EQ(PixelOf(*C().Terrmap, 0, 0), kLightSeaOfForest);
  EXPECT_EQ(PixelOf(*C().unitmap, 0, 0), kRedPlayer);
  EXPECT_EQ(PixelOf(*C().unitmap, 64, 64), kUnitGround);
  EXPECT_EQ(C().Allmap->description(), QStringLiteral("Minimap: units over terrain"));

  const TUserFileInfo& info = Window().userFileInfo();
  EXPECT_TRUE(info.MapValid);
  EXPECT_FALSE(info.MapPending);
  EXPECT_EQ(info.SelectedPath, path);
  EXPECT_EQ(info.Players[0].Units, 1);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(BrowserSelectionTest, AValidSavegameIsShownLikeAScenario) {
  Write("game.sav", samples::SavegameBuilder(64, 3).Description("Swamp game").AddUnit(10, 10, 0, 1).Build());
  StartBrowser();
  Click("game.sav");
  EXPECT_EQ(C().Descript->caption(), QStringLiteral(" Description : Swamp game"));
  EXPECT_EQ(C().Dims->caption(), QStringLiteral(" Dimensions : 64 x 64"));
  EXPECT_EQ(C().Era->caption(), QStringLiteral(" Terrain :        Swamps"));
  EXPECT_TRUE(C().Statpan->caption().endsWith(QStringLiteral(" Savegame (SAV) ...")));
  ExpectCommandsEnabled(true);
  // On a 64-cell map each cell is 128 / 64 = 2 pixels wide, so cell 10 starts at pixel 20.
  EXPECT_EQ(PixelOf(*C().unitmap, 20, 20), QColor(0, 144, 248));  // blue player's unit at cell 10
  EXPECT_TRUE(Window().userFileInfo().MapValid);
}

TEST_F(BrowserSelectionTest, ADamagedScenarioShowsNavyWithTheDamageSign) {
  Write("good.pud", SeaScenarioWithRedUnit());
  Write("torn.pud", samples::ScenarioBuilder(64, 1).UnitLengthField(1000000).Build());
  StartBrowser();
  // Leaves a picture and enabled buttons behind, which the damaged file then has to replace and
  // switch off.
  Click("good.pud");
  Click("torn.pud");
  EXPECT_EQ(C().Statpan->caption(),
            QStringLiteral(" Status : Scenario is corrupted , try repair it with an Editor ..."));
  EXPECT_FALSE(C().Statpan->toolTip().isEmpty()) << "the tooltip names the failed check";
  ExpectCommandsEnabled(false);
  EXPECT_TRUE(C().Allmap->isVisible());
  EXPECT_TRUE(C().Coruptimg->isVisible());
  EXPECT_FALSE(C().Terrmap->isVisible());
  EXPECT_FALSE(C().unitmap->isVisible());
  // Opposite corners of the 128 x 128 image, so the navy has to reach from one end to the other.
  EXPECT_EQ(PixelOf(*C().Allmap, 0, 0), kNavy);
  EXPECT_EQ(PixelOf(*C().Allmap, 127, 127), kNavy);
}

TEST_F(BrowserSelectionTest, ADamagedSavegameLeavesThePreviousMinimapOnScreen) {
  Write("good.pud", SeaScenarioWithRedUnit());
  Write("lost.sav", samples::SavegameBuilder(64, 0).Dimension(50).Build());
  StartBrowser();
  Click("good.pud");
  // A copy by value: it keeps the good map's picture even if the image box is given another one by
  // the next click.
  const QImage before = C().Allmap->picture();
  Click("lost.sav");
  EXPECT_EQ(C().Statpan->caption(), QStringLiteral(" Status : Savegame is corrupted , maybe it is already lost ..."));
  ExpectCommandsEnabled(false);
  EXPECT_TRUE(C().Allmap->isVisible());
  EXPECT_EQ(C().Allmap->picture(), before);
  // Unlike a damaged scenario, a damaged savegame brings up no damage sign, since the picture
  // still belongs to the file before it.
  EXPECT_FALSE(C().Coruptimg->isVisible());
}

// A file name with an extension the list accepts, and the number of filler bytes to put in the
// file.
struct ForeignCase {
  const char* name;
  std::size_t size;
};

class ForeignFileTest : public BrowserSelectionTest, public ::testing::WithParamInterface<ForeignCase> {};

TEST_P(ForeignFileTest, ShowsARedCrossOnBlack) {
  Write("good.pud", SeaScenarioWithRedUnit());
  // Every byte is an 'x', so neither the name nor the size can make it a user file; size 0 writes
  // an empty one.
  Write(GetParam().name, std::vector<std::byte>(GetParam().size, std::byte{'x'}));
  StartBrowser();
  Click("good.pud");
  Click(GetParam().name);
  EXPECT_EQ(C().Statpan->caption(), QStringLiteral(" Status : Not a Warcraft II User File ! Please choose another ..."));
  EXPECT_EQ(C().Descript->caption(), QStringLiteral(" ---"));
  EXPECT_EQ(C().Era->caption(), QStringLiteral(" ---"));
  EXPECT_EQ(C().Dims->caption(), QStringLiteral(" ---"));
  ExpectCommandsEnabled(false);
  EXPECT_TRUE(C().Allmap->isVisible());
  EXPECT_FALSE(C().Terrmap->isVisible());
  EXPECT_FALSE(C().unitmap->isVisible());
  // The cross runs along both diagonals: 64, 64 is on the falling one, and 10, 117 on the rising
  // one because 10 + 117 = 127. The two black points below lie between the arms.
  EXPECT_EQ(PixelOf(*C().Allmap, 64, 64), QColor(255, 0, 0));
  EXPECT_EQ(PixelOf(*C().Allmap, 10, 117), QColor(255, 0, 0));
  EXPECT_EQ(PixelOf(*C().Allmap, 64, 10), QColor(Qt::black));
  EXPECT_EQ(PixelOf(*C().Allmap, 10, 64), QColor(Qt::black));
}

// The sizes cover a file of some length, a very short one and one with nothing to read at all.
INSTANTIATE_TEST_SUITE_P(Files, ForeignFileTest,
                         ::testing::Values(ForeignCase{"text.pud", 8000}, ForeignCase{"tiny.pud", 100},
                                           ForeignCase{"empty.sav", 0}));

TEST_F(BrowserSelectionTest, AFileAnotherProgramHoldsGivesOneWarningAndKeepsThePanels) {
  Write("good.pud", SeaScenarioWithRedUnit());
  const std::string held = Write("held.pud", SeaScenarioWithRedUnit());
  StartBrowser();
  Click("good.pud");
  // Status and picture are kept by value before the click, to be compared with what is on screen
  // after it.
  const QString status = C().Statpan->caption();
  const QImage minimap = C().Allmap->picture();

  // The lock is set after the browser has listed the file, so the click is what meets it.
  files_.Find(held)->lockedByAnotherProgram = true;
  messages_.Clear();
  Click("held.pud");

  // An ASSERT, because the next lines index the first message and must not run on an empty list.
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_EQ(messages_.Messages()[0].caption, QStringLiteral("Tarvik Warning !"));
  EXPECT_EQ(messages_.Messages()[0].text, QStringLiteral("Can not OPEN file held.pud"));
  // The name label already moves on to the file that was clicked, although the panels still
  // describe the one before.
  EXPECT_EQ(C().Namlab->toolTip(), QString::fromStdString(held));
  EXPECT_EQ(C().Statpan->caption(), status);
  EXPECT_EQ(C().Allmap->picture(), minimap);
  // The buttons would act on the file shown before, not on the one named: off.
  ExpectCommandsEnabled(false);
}

// A file that the list still shows but that became something else since it was listed.
struct Replacement {
  // It also becomes the end of the test's name, so it must be unique and made of letters, digits
  // or underscores.
  const char* what;
  // A plain function pointer: the lambdas given for it cannot capture anything.
  void (*replace)(platform::MemoryFileSystem& files, const std::string& path);
};

class ReplacedFileTest : public BrowserSelectionTest, public ::testing::WithParamInterface<Replacement> {};

TEST_P(ReplacedFileTest, GivesOneWarningLeavesItAsItIsAndTheWindowKeepsWorking) {
  Write("good.pud", SeaScenarioWithRedUnit());
  const std::string path = Write("gone.pud", SeaScenarioWithRedUnit());
  StartBrowser();
  // The path has to be free before something else is put there. The browser is not told, so its
  // list goes on showing the file.
  files_.Vanish(path);
  GetParam().replace(files_, path);
  // Taken after the replacement and before the click: if the failed opening created a file or
  // touched the folder, the comparisons below would show it.
  const std::vector<std::string> before = files_.FilePaths();
  const bool folderBefore = files_.IsEnterableDirectory(path);

  Click("gone.pud");
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_EQ(messages_.Messages()[0].caption, QStringLiteral("Tarvik Warning !"));
  EXPECT_EQ(messages_.Messages()[0].text, QStringLiteral("Can not OPEN file gone.pud"));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(files_.FilePaths(), before);
  EXPECT_EQ(files_.IsEnterableDirectory(path), folderBefore);

  // Without this the first warning would still be there, and the check for no messages would fail.
  messages_.Clear();
  Click("good.pud");
  EXPECT_TRUE(messages_.Messages().empty());
  EXPECT_TRUE(Window().userFileInfo().MapValid);
  ExpectCommandsEnabled(true);
}

// "Removed" has nothing left to do, as the test has already made the file vanish; "Directory" puts
// a folder at the same path. The last argument names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Replacements, ReplacedFileTest,
    ::testing::Values(Replacement{"Removed", [](platform::MemoryFileSystem&, const std::string&) {}},
                      Replacement{"Directory", [](platform::MemoryFileSystem& files, const std::string& path) {
                                    files.AddDirectory(path);
                                  }}),
    [](const ::testing::TestParamInfo<Replacement>& info) { return std::string(info.param.what); });

// A named pipe is the real disk's own case: opened as a file, it would wait for a writer.
TEST(BrowserOnTheRealDisk, APipeInPlaceOfAListedMapGivesOneWarningAndIsLeftAsItIs) {
  // Locals are destroyed in reverse order: first the windows, then the file system and the
  // recorder, and last the folder they all work on. Keep the declarations in this order.
  TempDir dir;
  dir.Write("good.pud", SeaScenarioWithRedUnit());
  const std::string path = dir.Write("gone.pud", SeaScenarioWithRedUnit());
  MessageRecorder messages;
  platform::PosixFileSystem files;
  ui::ProgramWindows windows(files);
  windows.ShowMainWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&windows.Browser()));
  const ui::BrowserControls& c = windows.Browser().controls();
  // This fills the list while gone.pud is still a regular file; the exchange below has to come
  // later, or the list would be read with the pipe in place.
  ASSERT_TRUE(c.Dirbox->setDirectory(dir.Path().string()));
  // mkfifo() fails on a path that exists, so the file is unlinked first.
  ASSERT_EQ(::unlink(path.c_str()), 0);
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);

  // If the browser opened the pipe for reading in the ordinary way, this call would block and the
  // test would hang instead of failing.
  ClickFile(*c.Listbox, QStringLiteral("gone.pud"));
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, QStringLiteral("Can not OPEN file gone.pud"));
  struct stat status {};
  // lstat() looks at the entry without opening it, so the check itself cannot get stuck on the
  // pipe.
  ASSERT_EQ(::lstat(path.c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
  // The mask 07777 drops the file type and leaves the permission bits, here those given to
  // mkfifo().
  EXPECT_EQ(status.st_mode & 07777, 0644u);
  ClickFile(*c.Listbox, QStringLiteral("good.pud"));
  // The recorder was not cleared, so a count still at 1 means that the second click gave no
  // warning.
  EXPECT_EQ(messages.Messages().size(), 1u);
  EXPECT_TRUE(windows.UserFileInfo().MapValid);
}

// The device fails under the reader's one read of the file.
TEST_F(BrowserSelectionTest, ADeviceErrorIsShownAndTheWindowKeepsWorking) {
  const std::string failing = Write("a.pud", SeaScenarioWithRedUnit());
  Write("b.pud", SeaScenarioWithRedUnit());
  // Set before the start, and no message is cleared later: the single one expected below shows
  // that listing the folder raised none of its own.
  files_.Find(failing)->readErrorAt = 0;
  StartBrowser();
  Click("a.pud");
  ASSERT_EQ(messages_.Messages().size(), 1u);
  // A device error has another caption than a file that cannot be opened, and its text is the
  // system's own for EIO.
  EXPECT_EQ(messages_.Messages()[0].caption, QStringLiteral("Tarvik - Warcraft ][ User Files Viewer"));
  EXPECT_EQ(messages_.Messages()[0].text, QStringLiteral("Input/output error"));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  ExpectCommandsEnabled(false);

  // A good file right after the failure shows that no wait state was left behind: nothing pending,
  // no wait sign, buttons on again.
  Click("b.pud");
  ExpectCommandsEnabled(true);
  EXPECT_FALSE(Window().userFileInfo().MapPending);
  EXPECT_FALSE(C().Waitimg->isVisible());
}

TEST_F(BrowserSelectionTest, AMapWhoseNameIsNotUtf8IsReadByItsOwnBytes) {
  // A hex escape takes in every hex digit that follows it; here the "t" ends it. A letter from a
  // to f in that place would become part of the number.
  const std::string name = "ch\xE2teau.pud";  // Latin-1, not UTF-8
  const std::string path = Write(name, SeaScenarioWithRedUnit());
  StartBrowser();
  Click(name);
  EXPECT_EQ(Window().userFileInfo().SelectedPath, path);
  EXPECT_TRUE(C().Open->isEnabled());

  // The edit shows the name as best it can; Enter on it still finds the same bytes.
  Window().userFileInfo().SelectedPath.clear();
  C().Filnam->setFocus();
  QTest::keyClick(C().Filnam, Qt::Key_Return);
  // The path was cleared above, so only a new reading started by Enter can have set it.
  EXPECT_EQ(Window().userFileInfo().SelectedPath, path);
  EXPECT_TRUE(messages_.Messages().empty());
}

TEST_F(BrowserSelectionTest, TheDownKeyInTheListReadsTheNextFile) {
  Write("a.pud", SeaScenarioWithRedUnit());
  Write("b.sav", samples::SavegameBuilder(32, 0).Build());
  StartBrowser();
  C().Listbox->setFocus();
  // No row is current at the start, so the first Down goes to row 0 and the second to row 1; each
  // is read at once, with no Enter or click.
  QTest::keyClick(C().Listbox, Qt::Key_Down);
  EXPECT_EQ(Window().userFileInfo().SelectedPath, dir_.File("a.pud"));
  QTest::keyClick(C().Listbox, Qt::Key_Down);
  EXPECT_EQ(Window().userFileInfo().SelectedPath, dir_.File("b.sav"));
  // The edit follows the selection, so the name in it is that of the file just read.
  EXPECT_EQ(C().Filnam->text(), QStringLiteral("b.sav"));
  ExpectCommandsEnabled(true);
}

TEST_F(BrowserSelectionTest, ALongPathIsShortenedInTheLabelAndWholeInItsTooltip) {
  const std::string folder = dir_.File("a-folder-with-a-rather-long-name-for-maps");
  const std::string path = dir_.Write("a-folder-with-a-rather-long-name-for-maps/castle.pud", SeaScenarioWithRedUnit());
  StartBrowser();
  // The browser starts in the parent folder, so it has to enter this one before the click can find
  // castle.pud.
  C().Dirbox->setDirectory(folder);
  Click("castle.pud");
  EXPECT_EQ(C().Namlab->toolTip(), QString::fromStdString(path));
  EXPECT_TRUE(C().Namlab->text().endsWith(QStringLiteral(" ... castle.pud")));
  // The fixed part has 12 characters and the shortened path 40, so 52 in all. The ending " ...
  // castle.pud" takes 15 of the 40, which leaves 25 for what stands before it.
  EXPECT_EQ(C().Namlab->text().size(), QStringLiteral("File Name : ").size() + 40);
}

// The browser reads its folders and files through the file system it is given; here the
// in-memory one, which holds a map and a text file in a folder that exists nowhere else.
TEST(BrowserOnTheFakeFileSystem, ListsAndReadsTheFilesOfAFakeFolder) {
  // The window is handed these objects and is declared last, so it is destroyed before them.
  platform::MemoryFileSystem fileSystem;
  fileSystem.AddFile("/fake/maps/sea.pud", SeaScenarioWithRedUnit());
  fileSystem.AddFile("/fake/maps/notes.txt", {std::byte{1}});
  fileSystem.AddDirectory("/fake/maps/more");
  TUserFileInfo info;
  ui::ReselectRequest reselect;
  ui::TOpenWar window(info, reselect, fileSystem);
  const ui::BrowserControls& c = window.controls();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  ASSERT_TRUE(c.Dirbox->setDirectory("/fake/maps"));
  // Only sea.pud is counted: notes.txt is in the folder too, but the list's mask leaves it out.
  ASSERT_EQ(c.Listbox->count(), 1);
  // The subfolder is looked for in the last row, because the folders on the way down to the
  // current one come before it.
  EXPECT_EQ(c.Dirbox->item(c.Dirbox->count() - 1)->text(), QStringLiteral("more"));
  ClickFile(*c.Listbox, QStringLiteral("sea.pud"));
  EXPECT_TRUE(c.Statpan->caption().startsWith(QStringLiteral(" Status : Valid Warcraft II")));
  EXPECT_EQ(c.Dims->caption(), QStringLiteral(" Dimensions : 32 x 32"));
  // info is the test's own object, so what the window read can be seen here without asking the
  // window.
  EXPECT_EQ(info.FilePath, "/fake/maps/sea.pud");
  EXPECT_TRUE(info.MapValid);
}

}  // namespace
}  // namespace tarvik::test
