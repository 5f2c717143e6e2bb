// The zoom view: the browser's minimap enlarged four times, and the three labels that name
// the map column, row and what lies under the pointer.
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "about_test_support.h"
#include "platform/memory_file_system.h"
#include "samples/map_builder.h"
#include "support/reading.h"
#include "ui/controls/bevel.h"
#include "ui/controls/image_box.h"
#include "ui/controls/qt_conversions.h"
#include "ui/controls/text_label.h"

namespace tarvik::test {
namespace {

using ZoomViewTest = SmallWindowTest;

// The picture shown for each source, told apart by colour.
const std::array<QRgb, 3> kSourceColours = {qRgb(64, 88, 204), qRgb(104, 104, 104), qRgb(168, 0, 0)};

// The states of the browser's two check boxes and the picture the zoom view takes from them: both
// checked give picture 0, terrain alone 1, units alone 2, and neither gives none.
struct SourceCase {
  bool units, terrain;
  int shownSource;  ///< index into kSourceColours, −1 for no zoom view
};

class ZoomSourceTest : public SmallWindowTest, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(ZoomSourceTest, TheCheckBoxesChooseThePicture) {
  // Each picture is one flat colour, so a single pixel of the enlarged picture is enough to tell
  // which of the three was taken.
  for (int view = 0; view < 3; ++view) Browser().pictures[view] = Filled(QSize(128, 128), kSourceColours[view]);
  Browser().units = GetParam().units;
  Browser().terrain = GetParam().terrain;
  Form().fbshowbig();
  // With nothing to show, the browser must stay enabled. The early return also keeps −1 from being
  // used as an index below.
  if (GetParam().shownSource < 0) {
    EXPECT_FALSE(Form().isVisible());
    EXPECT_TRUE(BrowserWindow().isEnabled());
    return;
  }
  ASSERT_TRUE(Form().isVisible());
  EXPECT_EQ(Form().img1()->picture().pixel(300, 300), kSourceColours[GetParam().shownSource]);
}

INSTANTIATE_TEST_SUITE_P(Boxes, ZoomSourceTest,
                         ::testing::Values(SourceCase{true, true, 0}, SourceCase{false, true, 1},
                                           SourceCase{true, false, 2}, SourceCase{false, false, -1}));

// Both ways in are tried before the check: fbshowbig, which picks the picture by the check boxes,
// and showbig, which is handed one. Neither may open the view or leave the browser disabled while
// MapValid is false.
TEST_F(ZoomViewTest, OpensOnlyForAValidDrawnMap) {
  Browser().info.MapValid = false;
  Form().fbshowbig();
  Form().showbig(Browser().pictures[0]);
  EXPECT_FALSE(Form().isVisible());
  EXPECT_TRUE(BrowserWindow().isEnabled());
}

TEST_F(ZoomViewTest, LaysTheWindowOutAroundTheEnlargedPicture) {
  Form().showbig(Browser().pictures[0]);
  ASSERT_TRUE(Form().isVisible());
  EXPECT_EQ(Form().windowTitle(), QStringLiteral("Tarvik Zoom View"));
  EXPECT_EQ(Form().size(), QSize(532, 560));
  // The bevel covers pixels 8 to 524 and the picture 10 to 521, which leaves a rim of 2 pixels at
  // the left and top and 3 at the right and bottom.
  EXPECT_EQ(Form().bev()->geometry(), QRect(8, 8, 517, 517));
  EXPECT_TRUE(Form().bev()->isVisible());
  EXPECT_EQ(Form().img1()->geometry(), QRect(10, 10, 512, 512));
  EXPECT_TRUE(Form().img1()->isVisible());
  EXPECT_FALSE(Form().img2()->isVisible());
  EXPECT_FALSE(Form().img3()->isVisible());
  EXPECT_EQ(Form().lab1()->geometry().topLeft(), QPoint(10, 538));
  EXPECT_EQ(Form().lab2()->geometry().topLeft(), QPoint(110, 538));
  EXPECT_EQ(Form().lab3()->geometry().topLeft(), QPoint(210, 538));
  // Until the pointer moves, the labels adjoin each other: starts at 10, 110 and 210 with a width
  // of 100 each. Later texts change the widths.
  for (ui::TextLabel* label : {Form().lab1(), Form().lab2(), Form().lab3()}) {
    EXPECT_EQ(label->width(), 100);
    EXPECT_TRUE(label->isVisible());
  }
  EXPECT_EQ(Form().lab1()->text(), QStringLiteral("X Position"));
  EXPECT_EQ(Form().lab2()->text(), QStringLiteral("Y Position :"));
  EXPECT_EQ(Form().lab3()->text(), QStringLiteral("Pointing on :"));
  // The button ends flush with the picture, as 442 + 80 and 10 + 512 are both 522.
  EXPECT_EQ(Form().exbut()->geometry(), QRect(442, 532, 80, 25));
  EXPECT_EQ(Form().focusWidget(), Form().exbut());
  EXPECT_FALSE(BrowserWindow().isEnabled());
  EXPECT_EQ(Form().img1()->description(), QStringLiteral("Minimap enlarged four times"));
}

TEST_F(ZoomViewTest, EveryMinimapPixelBecomesAFourByFourBlock) {
  QImage source(128, 128, QImage::Format_RGB32);
  // Red holds the column and green the row, both doubled, so no two pixels share a colour and a
  // shifted, mirrored or blended enlargement cannot pass. Pixel (3, 5), for example, is (6, 10,
  // 86).
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) source.setPixel(x, y, qRgb(x * 2, y * 2, (x * 7 + y * 13) & 255));
  Form().showbig(source);
  const QImage& shown = Form().img1()->picture();
  // The size is asserted first because the loops below read pixels up to (511, 511).
  ASSERT_EQ(shown.size(), QSize(512, 512));
  // Integer division maps each block back to its source pixel: 0 to 3 give 0, and 508 to 511 give
  // 127. The assertion stops at the first wrong pixel instead of reporting up to 262,144 of them.
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x)
      ASSERT_EQ(shown.pixel(x, y), source.pixel(x / 4, y / 4)) << "at " << x << ", " << y;
}

TEST_F(ZoomViewTest, ThePictureFollowsThePointerWithoutAButtonHeld) {
  Browser().pictures[0].setPixel(10, 20, qRgb(0, 144, 248));
  Form().fbshowbig();
  // Position 41 lies in the block 40 to 43 and 82 in the block 80 to 83, so the pointer is on
  // minimap pixel (10, 20), the one painted above.
  MovePointer(*Form().img1(), QPoint(41, 82));
  EXPECT_EQ(Form().lab1()->text(), QStringLiteral("X position : 10"));
  EXPECT_EQ(Form().lab2()->text(), QStringLiteral("Y position : 20"));
  EXPECT_EQ(Form().lab3()->text(), QStringLiteral("Pointing on : Player 2 (Blue) Unit"));

  // As the window system delivers it, too.
  QTest::mouseMove(Form().img1(), QPoint(44, 82));
  // Position 44 is the first one past the painted block, so the column goes up by one and the name
  // changes to that of the unpainted picture.
  EXPECT_EQ(Form().lab1()->text(), QStringLiteral("X position : 11"));
  EXPECT_EQ(Form().lab3()->text(), QStringLiteral("Pointing on : Unit Map Background"));
}

TEST_F(ZoomViewTest, LabelsKeepTheirLeftEdgesAndTakeTheWidthOfTheirText) {
  Form().fbshowbig();
  // The last pixel of the picture gives 511 / 4 = 127 for column and row, the widest numbers a
  // pointer on the picture can produce.
  MovePointer(*Form().img1(), QPoint(511, 511));
  const std::array<int, 3> lefts = {10, 110, 210};
  const std::array<ui::TextLabel*, 3> labels = {Form().lab1(), Form().lab2(), Form().lab3()};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(labels[i]->x(), lefts[i]);
    EXPECT_EQ(labels[i]->size(), labels[i]->textSize());
  }
  // Only the third label has the button to its right, so it is the one whose growing text could
  // run into it.
  EXPECT_LT(Form().lab3()->geometry().right(), Form().exbut()->x());
}

TEST_F(ZoomViewTest, APointerDraggedOffThePictureHasNoColour) {
  Form().fbshowbig();
  // A held button makes Qt go on sending moves to the control after the pointer has left it. Row
  // 600 / 4 = 150 is reported although the minimap ends at 127, so the position is not limited to
  // the picture, and the colour lookup has to cope with points outside it.
  MovePointer(*Form().img1(), QPoint(-3, 600), Qt::LeftButton);
  EXPECT_EQ(Form().lab1()->text(), QStringLiteral("X position : 0"));
  EXPECT_EQ(Form().lab2()->text(), QStringLiteral("Y position : 150"));
  EXPECT_EQ(Form().lab3()->text(), QStringLiteral("Pointing on : Unknown"));
}

// What the pointer names on real maps and on maps built for the tilesets they lack.
struct PointCase {
  const char* file;         ///< under the real maps' folder, or a built map's name
  ui::MinimapView view;
  int x, y;                 ///< minimap pixel; the pointer goes to a pixel of its block
  const char* name;
  // The map cell expected in the labels. It equals the minimap pixel on a map of 128 cells, but on
  // one of 32 cells pixel 43 belongs to cell 10.
  int column, row;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PointCase; otherwise failures would show the struct as raw bytes.
void PrintTo(const PointCase& c, std::ostream* out) {
  *out << c.file << " at " << c.x << ", " << c.y << ": " << c.name;
}

// Shared by the tests on real and on built maps: OpenZoomView comes first, then ExpectPointedAt
// for one or more points of the open view.
class PointedMapTest : public SmallWindowTest {
 protected:
  // Reads and draws the map at `path` as the browser does, and shows its zoom view with
  // the check boxes set for `view`.
  void OpenZoomView(const std::string& path, ui::MinimapView view,
                    platform::FileSystem& files = platform::RealFileSystem()) {
    Reading reading;
    // Both kinds of file are accepted. The second comparison looks at the result kept by the same
    // reading, so the file is read once.
    ASSERT_TRUE(reading.ReadPath(path, files) == TReadResult::ValidScenario ||
                reading.result == TReadResult::ValidSavegame);
    StandInBrowser& b = Browser();
    b.info = reading.info;
    b.info.MapValid = true;
    // The order matters, as the check boxes select by index: combined, terrain, units.
    b.pictures = {ui::ToQImage(reading.listener.pictures.Combined), ui::ToQImage(reading.listener.pictures.Terrain),
                  ui::ToQImage(reading.listener.pictures.Units)};
    // Combined leaves both boxes checked; each of the other views clears the box of the opposite
    // one.
    b.units = view != ui::MinimapView::Terrain;
    b.terrain = view != ui::MinimapView::Units;
    Form().fbshowbig();
    ASSERT_TRUE(Form().isVisible());
  }

  void ExpectPointedAt(const PointCase& c) {
    const int cell = 512 / 128;
    // The offsets put the pointer inside the block rather than on its corner: minimap pixel (126,
    // 1) becomes position (505, 6).
    MovePointer(*Form().img1(), QPoint(c.x * cell + 1, c.y * cell + 2));
    EXPECT_EQ(Form().lab1()->text(), QStringLiteral("X position : %1").arg(c.column));
    EXPECT_EQ(Form().lab2()->text(), QStringLiteral("Y position : %1").arg(c.row));
    EXPECT_EQ(Form().lab3()->text(), QStringLiteral("Pointing on : ") + QString::fromLatin1(c.name));
  }
};

class RealMapPointTest : public PointedMapTest, public ::testing::WithParamInterface<PointCase> {};

TEST_P(RealMapPointTest, NamesWhatLiesUnderThePointer) {
  TARVIK_REQUIRE_REALDATA(realdata);
  OpenZoomView((realdata / GetParam().file).string(), GetParam().view);
  ExpectPointedAt(GetParam());
}

using View = ui::MinimapView;

// In all of these cases the column and row equal the minimap pixel. Terrain names carry the
// tileset, while units, oil patches and the background do not.
INSTANTIATE_TEST_SUITE_P(
    Maps, RealMapPointTest,
    ::testing::Values(
        PointCase{"war2tools/cibola.pud", View::Combined, 126, 1, "Light Sea from Forest", 126, 1},
        PointCase{"war2tools/cibola.pud", View::Combined, 56, 6, "Rocks from Forest", 56, 6},
        PointCase{"war2tools/cibola.pud", View::Combined, 97, 1, "Neutral Unit", 97, 1},  // a gold mine
        PointCase{"war2tools/cibola.pud", View::Combined, 24, 121, "Player 1 (Red) Unit", 24, 121},
        PointCase{"war2tools/cibola.pud", View::Combined, 108, 104, "Oil Patch", 108, 104},
        PointCase{"war2tools/cibola.pud", View::Terrain, 11, 1, "Trees from Forest", 11, 1},
        PointCase{"war2tools/cibola.pud", View::Units, 39, 45, "Player 2 (Blue) Unit", 39, 45},
        PointCase{"war2tools/cibola.pud", View::Units, 108, 104, "Oil Patch", 108, 104},
        PointCase{"war2tools/cibola.pud", View::Units, 2, 1, "Unit Map Background", 2, 1},
        PointCase{"wargus/(2)east-west-conflict.pud", View::Combined, 1, 1, "Trees from Icelands", 1, 1},
        PointCase{"wargus/(2)east-west-conflict.pud", View::Combined, 73, 17, "Neutral Unit", 73, 17},
        PointCase{"wargus/(2)east-west-conflict.pud", View::Combined, 43, 59, "Player 6 (Black) Unit", 43, 59},
        PointCase{"wargus/(2)east-west-conflict.pud", View::Combined, 50, 6, "Oil Patch", 50, 6},
        PointCase{"wargus/(2)east-west-conflict.pud", View::Terrain, 90, 1, "Light Snow from Icelands", 90, 1},
        PointCase{"wargus/(5)the-pentagon.pud", View::Combined, 43, 7, "Trees from Wastelands", 43, 7},
        PointCase{"wargus/(5)the-pentagon.pud", View::Combined, 9, 5, "Light Dry Mud from Wastelands", 9, 5},
        PointCase{"wargus/(5)the-pentagon.pud", View::Combined, 81, 7, "Neutral Unit", 81, 7},
        PointCase{"wargus/(5)the-pentagon.pud", View::Combined, 118, 73, "Player 4 (Violet) Unit", 118, 73},
        PointCase{"wargus/(5)the-pentagon.pud", View::Terrain, 1, 1, "Light Sea from Wastelands", 1, 1}));

// A 32-cell map of light sea with a border of unclassified (black) terrain, trees at
// cell (3, 3), a unit of player 3 at cell (5, 7) and a gold mine at cells (20..22, 10..12).
// Every cell is a block of 4 × 4 minimap pixels.
std::vector<std::byte> BuiltMap(std::uint8_t tileset) {
  samples::ScenarioBuilder map(32, tileset);
  map.FillTiles(0x0010);
  // Only the top row and the left column become border, so the bottom-right cell is still sea.
  for (int i = 0; i < 32; ++i) map.Tile(i, 0, 0x0000).Tile(0, i, 0x0000);
  map.Tile(3, 3, 0x0070);
  // The fourth argument is the owner, counted from 0: 2 is shown as Player 3, and 15 as neutral.
  map.AddUnit(5, 7, 0, 2).AddUnit(20, 10, 92, 15, 4000);
  return map.Build();
}

class BuiltMapPointTest : public PointedMapTest, public ::testing::WithParamInterface<std::uint8_t> {};

TEST_P(BuiltMapPointTest, NamesTheTerrainOfItsTilesetAndWhatStandsOnIt) {
  static const char* const kTilesets[] = {"Forest", "Icelands", "Wastelands", "Swamps"};
  const std::string tileset = kTilesets[GetParam()];
  platform::MemoryFileSystem disk;
  const std::string path = "/maps/built.pud";
  disk.AddFile(path, BuiltMap(GetParam()));
  // PointCase keeps bare character pointers, so these strings must live until the last check that
  // uses them.
  const std::string sea = "Light Sea from " + tileset, trees = "Trees from " + tileset;

  OpenZoomView(path, View::Combined, disk);
  // Pixel (40, 83) is in the bottom row of its cell, and 83 / 4 still gives row 20.
  ExpectPointedAt({"", View::Combined, 4 * 10, 4 * 20 + 3, sea.c_str(), 10, 20});
  ExpectPointedAt({"", View::Combined, 4 * 3 + 3, 4 * 3, trees.c_str(), 3, 3});
  ExpectPointedAt({"", View::Combined, 4 * 5 + 2, 4 * 7 + 1, "Player 3 (Green) Unit", 5, 7});
  ExpectPointedAt({"", View::Combined, 4 * 21, 4 * 11, "Neutral Unit", 21, 11});
  // The name is taken from the pixel's colour, not from the map's tiles, so the black border reads
  // as an oil patch.
  ExpectPointedAt({"", View::Combined, 4 * 9, 0, "Oil Patch", 9, 0});
  ExpectPointedAt({"", View::Combined, 127, 127, sea.c_str(), 31, 31});
  QTest::keyClick(Form().exbut(), Qt::Key_Return);

  OpenZoomView(path, View::Terrain, disk);
  ExpectPointedAt({"", View::Terrain, 0, 4 * 16, "Oil Patch", 0, 16});
  // The pixel that named a unit in the combined picture names the sea beneath it here.
  ExpectPointedAt({"", View::Terrain, 4 * 5 + 2, 4 * 7 + 1, sea.c_str(), 5, 7});
  QTest::keyClick(Form().exbut(), Qt::Key_Return);

  OpenZoomView(path, View::Units, disk);
  ExpectPointedAt({"", View::Units, 4 * 5 + 2, 4 * 7 + 1, "Player 3 (Green) Unit", 5, 7});
  // The units picture leaves terrain out, so this border pixel is plain background.
  ExpectPointedAt({"", View::Units, 4 * 9, 0, "Unit Map Background", 9, 0});
}

// The parameter is both the tileset number given to the builder and the index into kTilesets, so a
// new value needs a name there.
INSTANTIATE_TEST_SUITE_P(Tilesets, BuiltMapPointTest, ::testing::Values(0, 1, 2, 3));

}  // namespace
}  // namespace tarvik::test
