#include "png/indexed_picture.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace tarvik::png {

// Every pixel looks its colour up in a small open-addressed table. Nearly always the first
// slot holds it, so the loop runs without a branch the processor guesses wrong; a branch on
// "the same colour as the pixel before", taken about half the time on shuffled terrain,
// cost more than the look-up it saved.
std::optional<IndexedPicture> IndexedOf(const Image& image) {
  constexpr std::uint32_t kSlots = 1024, kEmpty = 0xFFFFFFFF;  // a quarter full at most
  std::array<std::uint32_t, kSlots> colours;
  std::array<std::uint8_t, kSlots> indexOf{};
  colours.fill(kEmpty);
  IndexedPicture result;
  const std::size_t count = static_cast<std::size_t>(image.Width()) * image.Height();
  result.indices.resize(count);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(image.Data());
  for (std::size_t i = 0; i < count; ++i) {
    // One four-byte load a pixel (the fourth byte is the next pixel's) but for the last.
    std::uint32_t colour;
    if (i + 1 < count) {
      std::memcpy(&colour, bytes + 3 * i, 4);
      colour &= 0xFFFFFF;
    } else {
      colour = Packed(image.Data()[i]) & 0xFFFFFF;
    }
    std::uint32_t slot = (colour * 2654435761u) >> 22;
    while (colours[slot] != colour) {
      if (colours[slot] == kEmpty) {
        if (result.palette.n_entries == 256) return std::nullopt;
        colours[slot] = colour;
        indexOf[slot] = static_cast<std::uint8_t>(result.palette.n_entries);
        const Rgb pixel = image.Data()[i];
        result.palette.entries[result.palette.n_entries++] = {pixel.r, pixel.g, pixel.b, 255};
        break;
      }
      slot = (slot + 1) % kSlots;
    }
    result.indices[i] = indexOf[slot];
  }
  return result;
}

}  // namespace tarvik::png
