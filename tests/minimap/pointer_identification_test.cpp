/*
 * Checks how a position on the fourfold enlarged minimap, 512 positions a side, becomes a map cell
 * and a colour name. The cell depends on the map's side, while the name comes from the pixel under
 * the pointer.
 */
#include "minimap/pointer_identification.h"

#include <gtest/gtest.h>

#include "minimap/palette.h"

namespace tarvik {
namespace {

struct PointerCase {
  int side, x, column;
};

class PointerColumnTest : public testing::TestWithParam<PointerCase> {};

// The cell is position × side / 512: 5 × 96 / 512 is 0.94 and gives 0, while 6 gives 1.125 and so
// 1. Position -3 on a 128 map is -0.75, which truncates to 0 rather than -1.
TEST_P(PointerColumnTest, ColumnIsThePositionScaledToTheMapAndTruncated) {
  const auto& c = GetParam();
  const Image minimap(128, 128, kUnitLayerBackground);
  EXPECT_EQ(IdentifyPointer(minimap, c.side, c.x, 0).column, c.column);
  EXPECT_EQ(IdentifyPointer(minimap, c.side, 0, c.x).row, c.column);
}

INSTANTIATE_TEST_SUITE_P(Positions, PointerColumnTest,
                         testing::Values(PointerCase{128, 511, 127}, PointerCase{128, 0, 0},
                                         PointerCase{128, 4, 1}, PointerCase{32, 15, 0},
                                         PointerCase{32, 16, 1}, PointerCase{96, 5, 0},
                                         PointerCase{96, 6, 1}, PointerCase{128, -3, 0}));

// Positions 40 to 43 share pixel 10, and 44 starts pixel 11. Outside 0 to 511 the name is
// "Unknown".
TEST(PointerIdentificationTest, NamesThePixelUnderTheFourTimesEnlargedPicture) {
  Image minimap(128, 128, kUnitLayerBackground);
  minimap.SetPixel(10, 20, PlayerColour(1));
  minimap.SetPixel(0, 0, {64, 88, 204});
  EXPECT_EQ(IdentifyPointer(minimap, 128, 40, 80).name, "Player 2 (Blue) Unit");
  EXPECT_EQ(IdentifyPointer(minimap, 128, 43, 83).name, "Player 2 (Blue) Unit");
  EXPECT_EQ(IdentifyPointer(minimap, 128, 44, 80).name, "Unit Map Background");
  EXPECT_EQ(IdentifyPointer(minimap, 128, 3, 3).name, "Light Sea from Forest");
  EXPECT_EQ(IdentifyPointer(minimap, 128, -3, 5).name, "Unknown");
  EXPECT_EQ(IdentifyPointer(minimap, 128, 512, 5).name, "Unknown");

  // On a 64 map the cell is 40 × 64 / 512 = 5, yet the name still comes from pixel 10, 20.
  const PointerReport report = IdentifyPointer(minimap, 64, 40, 80);
  EXPECT_EQ(ColumnText(report), "X position : 5");
  EXPECT_EQ(RowText(report), "Y position : 10");
  EXPECT_EQ(PointingText(report), "Pointing on : Player 2 (Blue) Unit");
}

}  // namespace
}  // namespace tarvik
