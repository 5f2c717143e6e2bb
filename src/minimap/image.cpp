/*
 * Allocates, fills, copies and compares pixel buffers, each owned by one image; a new buffer
 * starts unset, and ToBeOverwritten hands it out that way.
 */
#include "minimap/image.h"

#include <algorithm>
#include <cstring>

namespace tarvik {

namespace {

std::unique_ptr<Rgb[]> Unset(int width, int height) {
  return std::make_unique_for_overwrite<Rgb[]>(static_cast<std::size_t>(width) * height);
}

}  // namespace

Image Image::ToBeOverwritten(int width, int height) {
  return Image(width, height, Unset(width, height));
}

Image::Image(int width, int height, Rgb fill)
    : Image(width, height, Unset(width, height)) {
  // A grey (all three bytes alike: black, the unit picture's ground) is set byte-wise.
  if (fill.r == fill.g && fill.g == fill.b)
    std::memset(pixels_.get(), fill.r, Bytes());
  else
    std::fill_n(pixels_.get(), static_cast<std::size_t>(width) * height, fill);
}

Image::Image(const Image& other) : width_(other.width_), height_(other.height_) {
  // A source without a buffer passes on its size alone.
  if (!other.pixels_) return;
  pixels_ = Unset(width_, height_);
  std::memcpy(pixels_.get(), other.pixels_.get(), Bytes());
}

Image& Image::operator=(const Image& other) {
  // The copy is complete before this image changes, so a failed allocation leaves it as it was.
  if (this != &other) *this = Image(other);
  return *this;
}

bool operator==(const Image& a, const Image& b) {
  // Sizes are compared first, so that one byte count holds for both buffers.
  return a.width_ == b.width_ && a.height_ == b.height_ &&
         (a.Bytes() == 0 || std::memcmp(a.pixels_.get(), b.pixels_.get(), a.Bytes()) == 0);
}

}  // namespace tarvik
