/*
 * Checks the three steps behind a thumbnail: choosing an edge length for the requested size,
 * scaling an image without blending its colours, and turning a command line input into a local
 * path. The tests call the functions directly and run no program.
 */
#include <gtest/gtest.h>

#include "thumbnailer/thumbnail.h"

namespace tarvik::thumbnailer {
namespace {

struct EdgeCase {
  int requested, edge;
};

class ThumbnailEdgeTest : public testing::TestWithParam<EdgeCase> {};

TEST_P(ThumbnailEdgeTest, IsAWholeMultipleOfTheMinimapThatFits) {
  EXPECT_EQ(ThumbnailEdge(GetParam().requested), GetParam().edge);
}

// From 128 up the edge is rounded down to a multiple of 128, so 300 gives 256, and 1024 is the
// ceiling. Smaller requests are kept as they are, except that 0 becomes 1.
INSTANTIATE_TEST_SUITE_P(Cases, ThumbnailEdgeTest,
                         testing::Values(EdgeCase{1, 1}, EdgeCase{64, 64}, EdgeCase{127, 127},
                                         EdgeCase{128, 128}, EdgeCase{255, 128},
                                         EdgeCase{256, 256}, EdgeCase{300, 256},
                                         EdgeCase{512, 512}, EdgeCase{1024, 1024},
                                         EdgeCase{5000, 1024}, EdgeCase{0, 1}));

// Gives each pixel its own coordinates as colour, so a misplaced pixel shows up. This holds up to
// an edge of 256, where the 8-bit values would start to repeat.
Image Checkerboard(int edge) {
  Image image(edge, edge);
  for (int y = 0; y < edge; ++y)
    for (int x = 0; x < edge; ++x)
      image.SetPixel(x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7});
  return image;
}

TEST(ScaleNearest, EnlargesEveryPixelToASquareBlockWithoutMixing) {
  const Image source = Checkerboard(4);
  const Image scaled = ScaleNearest(source, 12);
  ASSERT_EQ(scaled.Width(), 12);
  ASSERT_EQ(scaled.Height(), 12);
  // The factor is 12 / 4 = 3, so columns 3 to 5 all show source column 1.
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) ASSERT_EQ(scaled.Pixel(x, y), source.Pixel(x / 3, y / 3)) << x << "," << y;
}

TEST(ScaleNearest, ReducesByPickingPixelsNotAveragingThem) {
  const Image source = Checkerboard(128);
  const Image scaled = ScaleNearest(source, 64);
  // Each pixel is the top left one of its 2 x 2 block; an average would give a colour found
  // nowhere in the source.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(scaled.Pixel(x, y), source.Pixel(2 * x, 2 * y));
}

struct InputCase {
  const char* name;
  std::string input;
  // Empty when the input names no local file or has a broken escape.
  std::optional<std::string> path;
};

class LocalPathOfTest : public testing::TestWithParam<InputCase> {};

TEST_P(LocalPathOfTest, Decodes) { EXPECT_EQ(LocalPathOf(GetParam().input), GetParam().path); }

INSTANTIATE_TEST_SUITE_P(
    Cases, LocalPathOfTest,
    testing::Values(
        InputCase{"PlainPath", "/maps/(2)a b.pud", "/maps/(2)a b.pud"},
        InputCase{"RelativePath", "maps/x.pud", "maps/x.pud"},
        InputCase{"FileUri", "file:///maps/%282%29a%20b.pud", "/maps/(2)a b.pud"},
        InputCase{"Localhost", "file://localhost/x.pud", "/x.pud"},
        InputCase{"BytesThatAreNoUtf8", "file:///caf%E9.pud", "/caf\xE9.pud"},
        InputCase{"OtherHost", "file://server/x.pud", std::nullopt},
        InputCase{"OtherScheme", "sftp://host/x.pud", std::nullopt},
        InputCase{"CutEscape", "file:///x%2", std::nullopt},
        InputCase{"BadEscape", "file:///x%zz.pud", std::nullopt}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tarvik::thumbnailer
