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

/// `image` as the bytes of an 8-bit RGB PNG with `texts` in tEXt chunks before the image
/// data; empty when it cannot be encoded. `compression` as for WritePng.
std::vector<std::byte> EncodePngWithText(const Image& image, const std::vector<PngText>& texts,
                                         Compression compression = Compression::Smallest);

/// The tEXt chunks of the PNG file at `path` that come before its image data, as
/// thumbnails keep them; no value when the file cannot be read or is no PNG.
std::optional<std::vector<PngText>> ReadPngTexts(const std::string& path);

}  // namespace tarvik::png
