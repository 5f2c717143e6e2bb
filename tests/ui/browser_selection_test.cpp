// A click on a file and what the window makes of the reader's verdict: panels, pictures,
// the enabled buttons, and the failures (a file another program holds, one replaced by a
// folder or a pipe since it was listed, a device error).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/memory_file_system.h"
#include "platform/read_error.h"
#include "platform/unique_fd.h"
#include "samples/map_builder.h"
#include "ui/Openpud/minimap_frame.h"
#include "ui/Openpud/open_war.h"
#include "ui/controls/bevel_panel.h"
#include "ui/controls/directory_list_box.h"
#include "ui/controls/file_list_box.h"
#include "ui/controls/image_box.h"
#include "ui/controls/text_label.h"
#include "ui_test_support.h"

namespace tarvik::test {
namespace {

// Clicks files in a browser window and compares what it shows with the verdict expected for their
// content. The fixture tests write real files first, start the browser, click, and then look at
// the captions, the pixels of the pictures, the buttons and the TUserFileInfo that the window
// fills. Many click a good map first, so that it is clear which parts of the display a later
// failure replaces and which it leaves. The last test builds its window by hand on an in-memory
// file system instead.
const QColor kLightSeaOfForest(64, 88, 204);
const QColor kRedPlayer(168, 0, 0);
// The ground of the picture that shows units without terrain.
const QColor kUnitGround(128, 128, 128);
const QColor kNavy(0, 0, 128);

class BrowserSelectionTest : public BrowserTest {
 protected:
  // Open and More are checked together because both act on the file shown and must be switched as
  // a pair.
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
  EXPECT_EQ(C().Namlab->toolTip(), QString::fromStdString(path));
  ExpectCommandsEnabled(true);

  // A 32-cell map: every cell is a 4 × 4 block; the red unit covers the first one.
  EXPECT_TRUE(C().Allmap->isVisible());
  EXPECT_FALSE(C().Terrmap->isVisible());
  EXPECT_FALSE(C().unitmap->isVisible());
  EXPECT_FALSE(C().Waitimg->isVisible());
  // The pictures measure 128 pixels, so a cell of this map takes 128 / 32 = 4. Pixel (3, 3) is the
  // last one of cell (0, 0), where the unit stands, and (4, 4) is the first one of cell (1, 1),
  // which is bare terrain.
  EXPECT_EQ(PixelOf(*C().Allmap, 3, 3), kRedPlayer);
  EXPECT_EQ(PixelOf(*C().Allmap, 4, 4), kLightSeaOfForest);
  // The terrain and unit pictures are hidden, yet they must be drawn already.
  EXPECT_EQ(PixelOf(*C().Terrmap, 0, 0), kLightSeaOfForest);
  EXPECT_EQ(PixelOf(*C().unitmap, 0, 0), kRedPlayer);
  EXPECT_EQ(PixelOf(*C().unitmap, 64, 64), kUnitGround);
  EXPECT_EQ(C().Allmap->description(), QStringLiteral("Minimap: units over terrain"));

  const TUserFileInfo& info = Window().userFileInfo();
  EXPECT_TRUE(info.MapValid);
  EXPECT_FALSE(info.MapPending);
  EXPECT_EQ(info.SelectedPath, path);
  EXPECT_EQ(info.Players[0].Units, 1);
  // The wait cursor must be gone once the map has been read.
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
  // With 64 cells a cell takes 128 / 64 = 2 pixels, so the unit at cell 10 begins at pixel 20.
  EXPECT_EQ(PixelOf(*C().unitmap, 20, 20), QColor(0, 144, 248));  // blue player's unit at cell 10
  EXPECT_TRUE(Window().userFileInfo().MapValid);
}

TEST_F(BrowserSelectionTest, ADamagedScenarioShowsNavyWithTheDamageSign) {
  Write("good.pud", SeaScenarioWithRedUnit());
  // The length given for the units is far more than the file holds, which makes the scenario
  // damaged while it is still recognised as one.
  Write("torn.pud", samples::ScenarioBuilder(64, 1).UnitLengthField(1000000).Build());
  StartBrowser();
  // Puts a real minimap on screen first. The navy checks at both corners then prove that the
  // picture was painted over and not left as it was.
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
  EXPECT_EQ(PixelOf(*C().Allmap, 0, 0), kNavy);
  EXPECT_EQ(PixelOf(*C().Allmap, 127, 127), kNavy);
}

// A damaged savegame is treated differently from a damaged scenario: status and buttons change,
// but the minimap stays and no damage sign appears. The comparison of the two QImages goes by
// their pixels, so an identical picture passes.
TEST_F(BrowserSelectionTest, ADamagedSavegameLeavesThePreviousMinimapOnScreen) {
  Write("good.pud", SeaScenarioWithRedUnit());
  Write("lost.sav", samples::SavegameBuilder(64, 0).Dimension(50).Build());
  StartBrowser();
  Click("good.pud");
  const QImage before = C().Allmap->picture();
  Click("lost.sav");
  EXPECT_EQ(C().Statpan->caption(), QStringLiteral(" Status : Savegame is corrupted , maybe it is already lost ..."));
  ExpectCommandsEnabled(false);
  EXPECT_TRUE(C().Allmap->isVisible());
  EXPECT_EQ(C().Allmap->picture(), before);
  EXPECT_FALSE(C().Coruptimg->isVisible());
}

struct ForeignCase {
  const char* name;
  std::size_t size;
};

class ForeignFileTest : public BrowserSelectionTest, public ::testing::WithParamInterface<ForeignCase> {};

// Content decides here, not the extension: files of nothing but "x" are refused at 8000 bytes, at
// 100 and when empty. The captions left by the good map must be replaced by dashes.
TEST_P(ForeignFileTest, ShowsARedCrossOnBlack) {
  Write("good.pud", SeaScenarioWithRedUnit());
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
  EXPECT_EQ(PixelOf(*C().Allmap, 64, 64), QColor(255, 0, 0));
  // On the rising diagonal, as 10 + 117 = 127; the point above is the centre. The next two points
  // lie between the arms of the cross and must be black.
  EXPECT_EQ(PixelOf(*C().Allmap, 10, 117), QColor(255, 0, 0));
  EXPECT_EQ(PixelOf(*C().Allmap, 64, 10), QColor(Qt::black));
  EXPECT_EQ(PixelOf(*C().Allmap, 10, 64), QColor(Qt::black));
}

INSTANTIATE_TEST_SUITE_P(Files, ForeignFileTest,
                         ::testing::Values(ForeignCase{"text.pud", 8000}, ForeignCase{"tiny.pud", 100},
                                           ForeignCase{"empty.sav", 0}));

TEST_F(BrowserSelectionTest, AFileAnotherProgramHoldsGivesOneWarningAndKeepsThePanels) {
  Write("good.pud", SeaScenarioWithRedUnit());
  const std::string held = Write("held.pud", SeaScenarioWithRedUnit());
  StartBrowser();
  Click("good.pud");
  const QString status = C().Statpan->caption();
  const QImage minimap = C().Allmap->picture();

  // An flock lock belongs to the open file description, so this second descriptor conflicts with
  // the browser's own even within one process and can play the other program. The lock ends when
  // the descriptor is closed at the end of the test.
  const platform::UniqueFd other(::open(held.c_str(), O_RDONLY));
  ASSERT_EQ(::flock(other.Get(), LOCK_EX | LOCK_NB), 0);
  messages_.Clear();
  Click("held.pud");

  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_EQ(messages_.Messages()[0].Caption, QStringLiteral("Tarvik Warning !"));
  EXPECT_EQ(messages_.Messages()[0].Text, QStringLiteral("Can not OPEN file held.pud"));
  // The label already names the held file while the panels still describe good.pud.
  EXPECT_EQ(C().Namlab->toolTip(), QString::fromStdString(held));
  EXPECT_EQ(C().Statpan->caption(), status);
  EXPECT_EQ(C().Allmap->picture(), minimap);
  // The buttons would act on the file shown before, not on the one named: off.
  ExpectCommandsEnabled(false);
}

// A file that the list still shows but that became something else since it was listed.
struct Replacement {
  const char* what;
  // A plain function pointer is enough because the lambdas below capture nothing.
  void (*replace)(const std::string& path);
};

class ReplacedFileTest : public BrowserSelectionTest, public ::testing::WithParamInterface<Replacement> {};

// The file is swapped after the browser has listed it, so the click works from a row that is out
// of date. The cases share one expectation: a single warning, no wait cursor left behind, and a
// window that can read the next file.
TEST_P(ReplacedFileTest, GivesOneWarningLeavesItAsItIsAndTheWindowKeepsWorking) {
  Write("good.pud", SeaScenarioWithRedUnit());
  const std::string path = Write("gone.pud", SeaScenarioWithRedUnit());
  StartBrowser();
  std::filesystem::remove(path);
  GetParam().replace(path);
  // Taken after the replacement, without opening it. The comparison further down shows that the
  // click did not create, replace or change what is there; for "Removed" both states say that
  // nothing exists.
  const std::filesystem::file_status before = std::filesystem::symlink_status(path);

  Click("gone.pud");
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_EQ(messages_.Messages()[0].Caption, QStringLiteral("Tarvik Warning !"));
  EXPECT_EQ(messages_.Messages()[0].Text, QStringLiteral("Can not OPEN file gone.pud"));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  const std::filesystem::file_status after = std::filesystem::symlink_status(path);
  EXPECT_EQ(after.type(), before.type());
  EXPECT_EQ(after.permissions(), before.permissions());

  messages_.Clear();
  Click("good.pud");
  EXPECT_TRUE(messages_.Messages().empty());
  EXPECT_TRUE(Window().userFileInfo().MapValid);
  ExpectCommandsEnabled(true);
}

// The last argument turns "what" into the test's name, so it may hold only letters, digits and
// underscores. The pipe is the delicate case: an ordinary open for reading waits until a writer
// appears, which would freeze the window.
INSTANTIATE_TEST_SUITE_P(
    Replacements, ReplacedFileTest,
    ::testing::Values(
        Replacement{"Removed", [](const std::string&) {}},
        Replacement{"Directory", [](const std::string& path) { std::filesystem::create_directory(path); }},
        Replacement{"Fifo", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }}),
    [](const ::testing::TestParamInfo<Replacement>& info) { return std::string(info.param.what); });

TEST_F(BrowserSelectionTest, ADeviceErrorIsShownAndTheWindowKeepsWorking) {
  Write("a.pud", SeaScenarioWithRedUnit());
  Write("b.pud", SeaScenarioWithRedUnit());
  StartBrowser();
  // The renderer is swapped for one that throws, so the error strikes after the file has been
  // selected, while its map is being drawn.
  Window().minimapFrame().SetRenderer([](const TMinimapRequest&, TUserFileInfo&) -> MinimapPictures {
    throw platform::ReadError("Input/output error");
  });
  Click("a.pud");
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_EQ(messages_.Messages()[0].Caption, QStringLiteral("Tarvik - Warcraft ][ User Files Viewer"));
  EXPECT_EQ(messages_.Messages()[0].Text, QStringLiteral("Input/output error"));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  ExpectCommandsEnabled(false);
  // The reading was broken off, so the map stays pending and the status keeps its waiting text.
  // The next file that is read successfully has to clear both.
  EXPECT_TRUE(Window().userFileInfo().MapPending);
  EXPECT_EQ(C().Statpan->caption(), QStringLiteral(" Status : Please wait , reading Map ..."));

  // Puts the real renderer back to show that the error leaves nothing behind that blocks the next
  // click.
  Window().minimapFrame().SetRenderer(&RenderMinimap);
  Click("b.pud");
  ExpectCommandsEnabled(true);
  EXPECT_FALSE(Window().userFileInfo().MapPending);
  EXPECT_FALSE(C().Waitimg->isVisible());
}

TEST_F(BrowserSelectionTest, AMapWhoseNameIsNotUtf8IsReadByItsOwnBytes) {
  const std::string name = "ch\xE2teau.pud";  // Latin-1, not UTF-8
  const std::string path = Write(name, SeaScenarioWithRedUnit());
  StartBrowser();
  Click(name);
  EXPECT_EQ(Window().userFileInfo().SelectedPath, path);
  EXPECT_TRUE(C().Open->isEnabled());

  // The edit shows the name as best it can; Enter on it still finds the same bytes.
  Window().userFileInfo().SelectedPath.clear();
  // With SelectedPath emptied, the path checked below can only come from Enter and not from the
  // earlier click.
  C().Filnam->setFocus();
  QTest::keyClick(C().Filnam, Qt::Key_Return);
  EXPECT_EQ(Window().userFileInfo().SelectedPath, path);
  EXPECT_TRUE(messages_.Messages().empty());
}

TEST_F(BrowserSelectionTest, TheDownKeyInTheListReadsTheNextFile) {
  Write("a.pud", SeaScenarioWithRedUnit());
  Write("b.sav", samples::SavegameBuilder(32, 0).Build());
  StartBrowser();
  // No row is selected yet, so the first Down lands on a.pud and the second on b.sav. Moving the
  // selection by key has to read the file just as a click does.
  C().Listbox->setFocus();
  QTest::keyClick(C().Listbox, Qt::Key_Down);
  EXPECT_EQ(Window().userFileInfo().SelectedPath, dir_.File("a.pud"));
  QTest::keyClick(C().Listbox, Qt::Key_Down);
  EXPECT_EQ(Window().userFileInfo().SelectedPath, dir_.File("b.sav"));
  EXPECT_EQ(C().Filnam->text(), QStringLiteral("b.sav"));
  ExpectCommandsEnabled(true);
}

TEST_F(BrowserSelectionTest, ALongPathIsShortenedInTheLabelAndWholeInItsTooltip) {
  const std::string folder = dir_.File("a-folder-with-a-rather-long-name-for-maps");
  std::filesystem::create_directory(folder);
  const std::string path = folder + "/castle.pud";
  {
    const std::vector<std::byte> bytes = SeaScenarioWithRedUnit();
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the browser starts.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  StartBrowser();
  C().Dirbox->setDirectory(folder);
  Click("castle.pud");
  EXPECT_EQ(C().Namlab->toolTip(), QString::fromStdString(path));
  EXPECT_TRUE(C().Namlab->text().endsWith(QStringLiteral(" ... castle.pud")));
  // The shown part is 40 characters long: the name takes 10 and " ... " takes 5, which leaves 25
  // for the start of the directory.
  EXPECT_EQ(C().Namlab->text().size(), QStringLiteral("File Name : ").size() + 40);
}

// The browser reads its folders and files through the file system it is given; here the
// in-memory one, which holds a map and a text file in a folder that exists nowhere else.
TEST(BrowserOnTheFakeFileSystem, ListsAndReadsTheFilesOfAFakeFolder) {
  // The file system, the info and the reselect request are declared before the window, which is
  // given all three, so they outlive it.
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
  // The filter hides notes.txt, so the map is the one row.
  ASSERT_EQ(c.Listbox->count(), 1);
  EXPECT_EQ(c.Dirbox->item(c.Dirbox->count() - 1)->text(), QStringLiteral("more"));
  ClickFile(*c.Listbox, QStringLiteral("sea.pud"));
  EXPECT_TRUE(c.Statpan->caption().startsWith(QStringLiteral(" Status : Valid Warcraft II")));
  EXPECT_EQ(c.Dims->caption(), QStringLiteral(" Dimensions : 32 x 32"));
  EXPECT_EQ(info.FilePath, "/fake/maps/sea.pud");
  EXPECT_TRUE(info.MapValid);
}

}  // namespace
}  // namespace tarvik::test
