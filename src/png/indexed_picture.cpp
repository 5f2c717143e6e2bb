#include "png/indexed_picture.h"

#include <array>
#include <cstddef>

namespace tarvik::png {

// Minimap pictures run in blocks of one colour, so most pixels repeat the one before and
// skip the look-up.
std::optional<IndexedPicture> IndexedOf(const Image& image) {
  constexpr std::uint32_t kSlots = 1024, kEmpty = 0xFFFFFFFF;  // a quarter full at most
  std::array<std::uint32_t, kSlots> colours;
  std::array<std::uint8_t, kSlots> indexOf{};
  colours.fill(kEmpty);
  IndexedPicture result;
  const std::size_t count = static_cast<std::size_t>(image.Width()) * image.Height();
  result.indices.resize(count);
  const Rgb* pixels = image.Data();
  std::uint32_t last = kEmpty;
  std::uint8_t lastIndex = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const Rgb pixel = pixels[i];
    const std::uint32_t colour = pixel.r | std::uint32_t{pixel.g} << 8 | std::uint32_t{pixel.b} << 16;
    if (colour != last) {
      std::uint32_t slot = (colour * 2654435761u) >> 22;
      while (colours[slot] != kEmpty && colours[slot] != colour) slot = (slot + 1) % kSlots;
      if (colours[slot] == kEmpty) {
        if (result.palette.n_entries == 256) return std::nullopt;
        colours[slot] = colour;
        indexOf[slot] = static_cast<std::uint8_t>(result.palette.n_entries);
        result.palette.entries[result.palette.n_entries++] = {pixel.r, pixel.g, pixel.b, 255};
      }
      last = colour;
      lastIndex = indexOf[slot];
    }
    result.indices[i] = lastIndex;
  }
  return result;
}

}  // namespace tarvik::png
