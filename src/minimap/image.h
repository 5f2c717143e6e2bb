#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

namespace tarvik {

/// One RGB colour. Minimap colours are compared for exact equality only. A trivial type,
/// so that pictures are cleared and copied as blocks of bytes: `Rgb{}` is black.
struct Rgb {
  std::uint8_t r, g, b;
  friend constexpr bool operator==(Rgb, Rgb) = default;
};

/// A colour as the first three bytes of a 32-bit word, for loops that write a pixel with
/// one four-byte store (the next pixel's store overwrites the fourth byte) or three bytes.
using PackedColour = std::uint32_t;

inline PackedColour Packed(Rgb colour) {
  PackedColour packed = 0;
  std::memcpy(&packed, &colour, sizeof colour);
  return packed;
}

/// A small RGB picture, row after row from the top left. The core draws into it; the
/// window program and the command line wrap it in their own picture types. Its pixels are
/// one block, cleared, filled and copied as bytes.
class Image {
 public:
  Image() = default;
  Image(int width, int height, Rgb fill = {});
  /// A picture whose pixels are left unset, for a drawing that sets every one of them.
  static Image ToBeOverwritten(int width, int height);
  Image(const Image& other);
  Image& operator=(const Image& other);
  /// A moved-from picture is empty (0 × 0).
  Image(Image&& other) noexcept
      : width_(std::exchange(other.width_, 0)), height_(std::exchange(other.height_, 0)),
        pixels_(std::move(other.pixels_)) {}
  Image& operator=(Image&& other) noexcept {
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    pixels_ = std::move(other.pixels_);
    return *this;
  }

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  Rgb Pixel(int x, int y) const { return pixels_[Index(x, y)]; }
  void SetPixel(int x, int y, Rgb colour) { pixels_[Index(x, y)] = colour; }

  /// The pixels, three bytes each with no padding between rows.
  const Rgb* Data() const { return pixels_.get(); }
  /// Row `y`: Width() pixels, for loops that fill whole rows.
  Rgb* Row(int y) { return pixels_.get() + Index(0, y); }
  const Rgb* Row(int y) const { return pixels_.get() + Index(0, y); }

  friend bool operator==(const Image& a, const Image& b);

 private:
  std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }
  std::size_t Bytes() const { return static_cast<std::size_t>(width_) * height_ * sizeof(Rgb); }

  Image(int width, int height, std::unique_ptr<Rgb[]> pixels)
      : width_(width), height_(height), pixels_(std::move(pixels)) {}

  int width_ = 0;
  int height_ = 0;
  std::unique_ptr<Rgb[]> pixels_;
};

static_assert(sizeof(Rgb) == 3, "pixels are handed on as packed RGB");
static_assert(std::is_trivial_v<Rgb>);

}  // namespace tarvik
