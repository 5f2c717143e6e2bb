#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "minimap/image.h"
#include "png/png_export.h"

namespace tarvik::png {

/// One tEXt chunk: a keyword and its Latin-1 text.
using PngText = std::pair<std::string, std::string>;

/// How the pixels of a PNG are kept: three bytes each, or, for a picture of at most 256
/// colours, one byte each that indexes a palette. Both decode to the same pixels; the
/// palette leaves a third of the bytes to deflate.
enum class PixelFormat { Rgb, PaletteWhereFew };

/// `image` as the bytes of an 8-bit PNG with `texts` in tEXt chunks before the image data;
/// empty when it cannot be encoded. `compression` as for WritePng (Fast through fast_png.h).
std::vector<std::byte> EncodePngWithText(const Image& image, const std::vector<PngText>& texts,
                                         Compression compression = Compression::Smallest,
                                         PixelFormat format = PixelFormat::Rgb);

/// The tEXt chunks of the PNG file at `path` that come before its image data, as
/// thumbnails keep them; no value when the file cannot be read or is no PNG.
std::optional<std::vector<PngText>> ReadPngTexts(const std::string& path);

}  // namespace tarvik::png
