#include "png/png_export.h"

#include <spng.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "png/fast_png.h"

namespace tarvik::png {
namespace {

struct ContextFree {
  void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
struct BufferFree {
  void operator()(void* buffer) const { std::free(buffer); }
};

}  // namespace

std::vector<std::byte> EncodePng(const Image& image, Compression compression) {
  if (compression == Compression::Fast) return EncodeFastPng(image, {}, true);
  const std::unique_ptr<spng_ctx, ContextFree> context(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!context) return {};
  spng_set_option(context.get(), SPNG_ENCODE_TO_BUFFER, 1);
  // Minimap pictures are flat blocks of few colours, whose repeats deflate finds without
  // row filters: unfiltered they come out smallest, at a fraction of the time that trying
  // every filter on every row takes.
  spng_set_option(context.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_NONE);
  spng_ihdr header{};
  header.width = static_cast<std::uint32_t>(image.Width());
  header.height = static_cast<std::uint32_t>(image.Height());
  header.bit_depth = 8;
  header.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
  const std::size_t bytes = static_cast<std::size_t>(image.Width()) * image.Height() * 3;
  if (spng_set_ihdr(context.get(), &header) != 0 ||
      spng_encode_image(context.get(), image.Data(), bytes, SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) != 0)
    return {};
  int error = 0;
  std::size_t size = 0;
  const std::unique_ptr<void, BufferFree> png(spng_get_png_buffer(context.get(), &size, &error));
  if (error != 0 || !png) return {};
  const auto* start = static_cast<const std::byte*>(png.get());
  return std::vector<std::byte>(start, start + size);
}

// The file is written through stdio so that names which are not UTF-8 reach the disk byte
// for byte.
bool WritePng(const Image& image, const std::string& path, Compression compression) {
  const std::vector<std::byte> encoded = EncodePng(image, compression);
  if (encoded.empty()) return false;

  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(encoded.data(), 1, encoded.size(), file) == encoded.size();
  if (std::fclose(file) == 0 && written) return true;
  std::remove(path.c_str());
  return false;
}

bool WritePictures(const MinimapPictures& pictures, const std::string& directory,
                   const std::string& fileName, std::string& error) {
  const std::string base = directory + "/" + fileName;
  const std::pair<const Image*, const char*> outputs[] = {
      {&pictures.Combined, ".combined.png"}, {&pictures.Terrain, ".terrain.png"},
      {&pictures.Units, ".units.png"}};
  for (const auto& [image, suffix] : outputs) {
    if (!WritePng(*image, base + suffix)) {
      error = "cannot write " + base + suffix;
      return false;
    }
  }
  return true;
}

}  // namespace tarvik::png
