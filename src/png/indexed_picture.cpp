#include "png/indexed_picture.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace tarvik::png {

// Every pixel looks its colour up in a small open-addressed table whose slots hold a colour
// and its index together, so that a pixel costs one load of the table. Nearly always the
// first slot holds it, so the loop runs without a branch the processor guesses wrong; a
// branch on "the same colour as the pixel before", taken about half the time on shuffled
// terrain, cost more than the look-up it saved.
std::optional<IndexedPicture> IndexedOf(const Image& image) {
  constexpr std::uint32_t kSlots = 1024;  // a quarter full at most
  constexpr std::uint64_t kEmpty = ~std::uint64_t{0};
  std::array<std::uint64_t, kSlots> slots;  // colour << 8 | index
  slots.fill(kEmpty);
  IndexedPicture result;
  const std::size_t count = static_cast<std::size_t>(image.Width()) * image.Height();
  result.indices.resize(count);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(image.Data());

  // The index of `colour`, given a place in the palette if it has none; false when the
  // palette is full.
  auto index = [&](std::uint32_t colour, std::uint8_t& out) {
    std::uint32_t slot = (colour * 2654435761u) >> 22;
    std::uint64_t entry = slots[slot];
    while ((entry >> 8) != colour) {
      if (entry == kEmpty) {
        if (result.palette.n_entries == 256) return false;
        entry = std::uint64_t{colour} << 8 | result.palette.n_entries;
        slots[slot] = entry;
        result.palette.entries[result.palette.n_entries++] = {static_cast<std::uint8_t>(colour),
                                                              static_cast<std::uint8_t>(colour >> 8),
                                                              static_cast<std::uint8_t>(colour >> 16), 255};
        break;
      }
      slot = (slot + 1) % kSlots;
      entry = slots[slot];
    }
    out = static_cast<std::uint8_t>(entry);
    return true;
  };
  // One four-byte load a pixel (the fourth byte is the next pixel's), but for the last.
  std::size_t i = 0;
  for (; i + 1 < count; ++i) {
    std::uint32_t colour;
    std::memcpy(&colour, bytes + 3 * i, 4);
    if (!index(colour & 0xFFFFFF, result.indices[i])) return std::nullopt;
  }
  if (count > 0 && !index(Packed(image.Data()[count - 1]) & 0xFFFFFF, result.indices[count - 1]))
    return std::nullopt;
  return result;
}

}  // namespace tarvik::png
