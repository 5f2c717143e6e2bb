/*
 * Encodes pictures as PNG, decodes them again with libspng and compares the header and every RGB
 * byte with the source. Pattern, WithColours and Blocks compute their pixels from the position, so
 * the number of colours is known, and with it whether a palette or plain RGB is expected. The
 * later tests also cover files that cannot be written and texts stored beside the pixels.
 */
#include "png/png_export.h"
#include "png/png_text.h"

#include <gtest/gtest.h>
#include <spng.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "support/test_files.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;

struct Decoded {
  spng_ihdr header{};
  std::vector<std::byte> pixels;  ///< 8-bit RGB, rows without padding
};

/// The PNG file at `path` read back with libspng's decoder.
Decoded Decode(const fs::path& path) {
  const auto bytes = test::ReadFileBytes(path);
  // libspng reads from `bytes` without copying it, so the buffer must outlive the context;
  // declared first, it is destroyed last.
  const std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> context(spng_ctx_new(0), spng_ctx_free);
  Decoded decoded;
  std::size_t size = 0;
  // These calls return 0 on success. A failure gives an empty Decoded, whose zero header and
  // missing pixels then fail the comparisons in the tests.
  if (spng_set_png_buffer(context.get(), bytes.data(), bytes.size()) != 0 ||
      spng_get_ihdr(context.get(), &decoded.header) != 0 ||
      spng_decoded_image_size(context.get(), SPNG_FMT_RGB8, &size) != 0)
    return {};
  decoded.pixels.resize(size);
  // Asking for RGB8 makes libspng expand palette indices to colours, so the tests compare pixels
  // the same way whatever the file stores.
  if (spng_decode_image(context.get(), decoded.pixels.data(), size, SPNG_FMT_RGB8, 0) != 0) return {};
  return decoded;
}

/// A picture whose every pixel differs from its neighbours, so that a swapped row or
/// column, a lost byte or a colour channel out of place all show.
Image Pattern(int width, int height) {
  // The channels wrap at 256. Pixel (0, 0) is (0, 1, 0xA5) and its right neighbour (7, 1, 0xA4).
  Image image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.SetPixel(x, y, {static_cast<std::uint8_t>(x * 7 + y), static_cast<std::uint8_t>(y * 13 + 1),
                            static_cast<std::uint8_t>(x ^ (y * 3) ^ 0xA5)});
  return image;
}

TEST(PngExport, WritesEightBitRgbThatDecodesToTheSamePixels) {
  test::TempDir folder;
  // A row of 37 pixels takes 111 bytes, not a multiple of four, so padding added to rows would
  // show; 1 x 1 is the smallest picture.
  for (const auto& [width, height] : {std::pair{128, 128}, std::pair{1, 1}, std::pair{37, 5}, std::pair{1024, 3}}) {
    const Image image = Pattern(width, height);
    const fs::path path = folder.Path() / "picture.png";
    ASSERT_TRUE(png::WritePng(image, path.string())) << width << " x " << height;

    const Decoded decoded = Decode(path);
    EXPECT_EQ(decoded.header.width, static_cast<std::uint32_t>(width));
    EXPECT_EQ(decoded.header.height, static_cast<std::uint32_t>(height));
    EXPECT_EQ(decoded.header.bit_depth, 8);
    EXPECT_EQ(decoded.header.color_type, SPNG_COLOR_TYPE_TRUECOLOR);
    const auto* expected = reinterpret_cast<const std::byte*>(image.Data());
    // With both ends given, std::equal compares the lengths too and does not run past a decoded
    // picture that is too short.
    EXPECT_TRUE(std::equal(decoded.pixels.begin(), decoded.pixels.end(), expected,
                           expected + static_cast<std::size_t>(width) * height * 3) &&
                decoded.pixels.size() == static_cast<std::size_t>(width) * height * 3)
        << width << " x " << height;
  }
}

/// A picture of exactly `colours` colours, in runs of a few pixels as minimaps have them.
Image WithColours(int colours) {
  Image image(128, 128);
  for (int i = 0; i < 128 * 128; ++i) {
    // The colour changes every 3 pixels, which makes 5462 runs in 16384 pixels, enough for all 257
    // colours to appear. Red holds the low byte and green the high one, so colour 256, with red 0
    // and green 1, stays apart from colour 0.
    const int colour = (i / 3) % colours;
    image.SetPixel(i % 128, i / 128, {static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour >> 8),
                                      static_cast<std::uint8_t>(colour * 37)});
  }
  return image;
}

TEST(PngExport, FastWritesAPaletteWhereThePictureHasFewColoursAndAlwaysTheSamePixels) {
  test::TempDir folder;
  // Up to 16 colours are expected at 4 bits a pixel, 17 to 256 at 8 bits, and from 257 on as RGB,
  // since a PNG palette holds at most 256 entries. Pattern(37, 1) has 37 colours, one for each
  // pixel, and Pattern(5, 3) has 15.
  const struct {
    const char* name;
    Image image;
    png::Compression compression;
    int colourType;
    int bitDepth;
  } cases[] = {
      {"one colour", WithColours(1), png::Compression::Fast, SPNG_COLOR_TYPE_INDEXED, 4},
      {"16 colours", WithColours(16), png::Compression::Fast, SPNG_COLOR_TYPE_INDEXED, 4},
      {"17 colours", WithColours(17), png::Compression::Fast, SPNG_COLOR_TYPE_INDEXED, 8},
      {"256 colours", WithColours(256), png::Compression::Fast, SPNG_COLOR_TYPE_INDEXED, 8},
      {"257 colours", WithColours(257), png::Compression::Fast, SPNG_COLOR_TYPE_TRUECOLOR, 8},
      {"every pixel its own", Pattern(128, 128), png::Compression::Fast, SPNG_COLOR_TYPE_TRUECOLOR, 8},
      {"odd size, few colours", Pattern(37, 1), png::Compression::Fast, SPNG_COLOR_TYPE_INDEXED, 8},
      // A row of an odd number of pixels ends in half a byte.
      {"odd size, 15 colours", Pattern(5, 3), png::Compression::Fast, SPNG_COLOR_TYPE_INDEXED, 4},
      // The thumbnailer's and --png's pictures stay RGB, whatever their colours.
      {"default", WithColours(4), png::Compression::Smallest, SPNG_COLOR_TYPE_TRUECOLOR, 8},
  };
  for (const auto& c : cases) {
    const fs::path path = folder.Path() / "picture.png";
    ASSERT_TRUE(png::WritePng(c.image, path.string(), c.compression)) << c.name;
    const Decoded decoded = Decode(path);
    EXPECT_EQ(decoded.header.color_type, c.colourType) << c.name;
    EXPECT_EQ(decoded.header.bit_depth, c.bitDepth) << c.name;
    const auto* expected = reinterpret_cast<const std::byte*>(c.image.Data());
    // The cast comes first so that the whole product is computed as size_t rather than int.
    const std::size_t bytes = static_cast<std::size_t>(c.image.Width()) * c.image.Height() * 3;
    // The size is checked first because std::equal then reads as many expected bytes as were
    // decoded.
    EXPECT_TRUE(decoded.pixels.size() == bytes && std::equal(decoded.pixels.begin(), decoded.pixels.end(), expected))
        << c.name;
  }
}

TEST(PngExport, AFileThatCannotBeWrittenIsReportedAndLeftAbsent) {
  test::TempDir folder;
  // The folder "missing" is never made, so the write must fail rather than create it.
  EXPECT_FALSE(png::WritePng(Pattern(4, 4), (folder.Path() / "missing" / "picture.png").string()));

  std::string error;
  // Three pictures are passed, yet the error is a single message, naming the combined one.
  EXPECT_FALSE(png::WritePictures({Pattern(2, 2), Pattern(2, 2), Pattern(2, 2)},
                                  (folder.Path() / "missing").string(), "map.pud", error));
  EXPECT_EQ(error, "cannot write " + (folder.Path() / "missing").string() + "/map.pud.combined.png");
}

/// A picture of `colours` colours in runs of `run` pixels, as a minimap has them.
Image Blocks(int width, int height, int colours, int run) {
  Image image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Runs are counted over the whole picture and go on across row ends. With 64 pixels a row,
      // 257 colours and runs of 1, pixel (0, 4) has index 256 and gets colour 256, which differs
      // from colour 0 only in green.
      const int colour = ((y * width + x) / run) % colours;
      image.SetPixel(x, y, {static_cast<std::uint8_t>(colour & 0xFF), static_cast<std::uint8_t>(colour >> 8),
                            static_cast<std::uint8_t>(0xA5 ^ colour)});
    }
  return image;
}

TEST(PngText, EveryPixelFormatDecodesToTheSamePixelsWithItsTexts) {
  struct Case {
    const char* name;
    Image image;
    png::PixelFormat format;
    std::uint8_t colourType;
    std::uint8_t fastBitDepth;  ///< libspng writes 8 bits a sample always
  };
  // The palette limits are tried from both sides: 256 colours still fit and 257 do not. A picture
  // of 64 x 64 has 4096 pixels, so each of those colours does occur.
  const Case cases[] = {
      {"few colours as RGB", Blocks(128, 128, 20, 3), png::PixelFormat::Rgb, SPNG_COLOR_TYPE_TRUECOLOR, 8},
      {"few colours in a palette", Blocks(128, 128, 20, 3), png::PixelFormat::PaletteWhereFew,
       SPNG_COLOR_TYPE_INDEXED, 8},
      {"one colour", Blocks(7, 3, 1, 1), png::PixelFormat::PaletteWhereFew, SPNG_COLOR_TYPE_INDEXED, 4},
      {"256 colours, each pixel another", Blocks(64, 64, 256, 1), png::PixelFormat::PaletteWhereFew,
       SPNG_COLOR_TYPE_INDEXED, 8},
      {"257 colours stay RGB", Blocks(64, 64, 257, 1), png::PixelFormat::PaletteWhereFew,
       SPNG_COLOR_TYPE_TRUECOLOR, 8},
      {"every pixel its own colour", Pattern(128, 128), png::PixelFormat::PaletteWhereFew,
       SPNG_COLOR_TYPE_TRUECOLOR, 8},
  };
  test::TempDir folder;
  for (const Case& c : cases) {
    // Here the pixel format alone decides between palette and RGB, so the colour type must be the
    // same for both compressions; only the bit depth may differ.
    for (const png::Compression compression : {png::Compression::Smallest, png::Compression::Fast}) {
      SCOPED_TRACE(std::string(c.name) + (compression == png::Compression::Fast ? ", fast" : ", smallest"));
      const std::vector<png::PngText> texts = {{"Thumb::URI", "file:///m/a.pud"}, {"Thumb::MTime", "1234"}};
      const std::vector<std::byte> bytes = png::EncodePngWithText(c.image, texts, compression, c.format);
      ASSERT_FALSE(bytes.empty());
      const fs::path path = folder.Write("picture.png", bytes);
      const Decoded decoded = Decode(path);
      EXPECT_EQ(decoded.header.color_type, c.colourType);
      // The picture of one colour shows the difference: 4 bits when fast, 8 when smallest.
      EXPECT_EQ(decoded.header.bit_depth, compression == png::Compression::Fast ? c.fastBitDepth : 8);
      const auto* expected = reinterpret_cast<const std::byte*>(c.image.Data());
      const std::size_t size = static_cast<std::size_t>(c.image.Width()) * c.image.Height() * 3;
      // The sizes must agree before std::equal runs, as it reads `size` bytes from the decoded
      // pixels without knowing where they end.
      EXPECT_TRUE(decoded.pixels.size() == size && std::equal(expected, expected + size, decoded.pixels.begin()));
      // Vectors compare element by element, so both texts must come back in the order they were
      // given, with nothing added.
      EXPECT_EQ(png::ReadPngTexts(path.string()), texts);
    }
  }
}

}  // namespace
}  // namespace tarvik
