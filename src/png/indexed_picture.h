#pragma once

#include <spng.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "minimap/image.h"

namespace tarvik::png {

/// A picture as indices into a palette of its colours, in the order they first appear.
struct IndexedPicture {
  spng_plte palette{};
  std::vector<std::uint8_t> indices;  ///< one a pixel, rows without padding
};

/// `image` as a palette and indices; none when it has more than 256 colours.
std::optional<IndexedPicture> IndexedOf(const Image& image);

}  // namespace tarvik::png
