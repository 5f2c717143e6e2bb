#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "minimap/image.h"

namespace tarvik::png {

/// `image` as the bytes of a PNG for pictures written by the thousand (thumbnails, the
/// gallery): when `palette` is true, a palette where the picture has at most 256 colours
/// (4 bits a pixel where it has at most 16), else 8-bit RGB; rows unfiltered, the whole
/// image deflated in one stream at libdeflate's fastest level, `texts` as tEXt chunks
/// (keyword, Latin-1 text) before the image data. Empty when it cannot be encoded.
std::vector<std::byte> EncodeFastPng(const Image& image, const std::vector<std::pair<std::string, std::string>>& texts,
                                     bool palette);

}  // namespace tarvik::png
