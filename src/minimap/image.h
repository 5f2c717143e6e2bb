#pragma once

#include <cstdint>
#include <vector>

namespace tarvik {

/// One RGB colour. Minimap colours are compared for exact equality only.
struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend constexpr bool operator==(Rgb, Rgb) = default;
};

/// A small RGB picture, row after row from the top left. The core draws into it; the
/// window program and the command line wrap it in their own picture types.
class Image {
 public:
  Image() = default;
  Image(int width, int height, Rgb fill = {})
      : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, fill) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  Rgb Pixel(int x, int y) const { return pixels_[Index(x, y)]; }
  void SetPixel(int x, int y, Rgb colour) { pixels_[Index(x, y)] = colour; }

  /// The pixels, three bytes each with no padding between rows.
  const Rgb* Data() const { return pixels_.data(); }

  friend bool operator==(const Image&, const Image&) = default;

 private:
  std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }

  int width_ = 0;
  int height_ = 0;
  std::vector<Rgb> pixels_;
};

static_assert(sizeof(Rgb) == 3, "pixels are handed on as packed RGB");

}  // namespace tarvik
