#include "png/png_text.h"

#include <spng.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace tarvik::png {
namespace {

struct ContextFree {
  void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
struct FileClose {
  void operator()(FILE* file) const { std::fclose(file); }
};

/// The picture as palette indices, where it has at most 256 colours.
struct Indexed {
  std::vector<spng_plte_entry> palette;
  std::vector<std::uint8_t> indices;  ///< one a pixel, rows without padding
};

std::optional<Indexed> IndexedOf(const Image& image) {
  // Open addressing on the 24-bit colour; twice the largest palette keeps the probes short.
  constexpr std::uint32_t kSlots = 512;
  constexpr std::uint32_t kEmpty = 0xFFFFFFFF;
  std::array<std::uint32_t, kSlots> colours;
  std::array<std::uint8_t, kSlots> indexOfSlot{};
  colours.fill(kEmpty);
  Indexed indexed;
  const std::size_t count = static_cast<std::size_t>(image.Width()) * image.Height();
  indexed.indices.resize(count);
  const Rgb* pixels = image.Data();
  std::uint32_t last = kEmpty;
  std::uint8_t lastIndex = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t colour = (std::uint32_t{pixels[i].r} << 16) | (std::uint32_t{pixels[i].g} << 8) | pixels[i].b;
    if (colour != last) {  // minimaps are runs of one colour
      std::uint32_t slot = (colour * 2654435761u) >> 23;
      while (colours[slot] != kEmpty && colours[slot] != colour) slot = (slot + 1) % kSlots;
      if (colours[slot] == kEmpty) {
        if (indexed.palette.size() == 256) return std::nullopt;
        colours[slot] = colour;
        indexOfSlot[slot] = static_cast<std::uint8_t>(indexed.palette.size());
        indexed.palette.push_back({pixels[i].r, pixels[i].g, pixels[i].b, 255});
      }
      last = colour;
      lastIndex = indexOfSlot[slot];
    }
    indexed.indices[i] = lastIndex;
  }
  return indexed;
}

}  // namespace

std::vector<std::byte> EncodePngWithText(const Image& image, const std::vector<PngText>& texts,
                                         Compression compression, PixelFormat format) {
  const std::unique_ptr<spng_ctx, ContextFree> context(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!context) return {};
  spng_set_option(context.get(), SPNG_ENCODE_TO_BUFFER, 1);
  spng_set_option(context.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_NONE);  // as png_export.cpp
  if (compression == Compression::Fast) spng_set_option(context.get(), SPNG_IMG_COMPRESSION_LEVEL, 1);
  spng_ihdr header{};
  header.width = static_cast<std::uint32_t>(image.Width());
  header.height = static_cast<std::uint32_t>(image.Height());
  header.bit_depth = 8;
  header.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
  const std::optional<Indexed> indexed =
      format == PixelFormat::PaletteWhereFew ? IndexedOf(image) : std::nullopt;
  spng_plte palette{};
  if (indexed) {
    header.color_type = SPNG_COLOR_TYPE_INDEXED;
    palette.n_entries = static_cast<std::uint32_t>(indexed->palette.size());
    std::copy(indexed->palette.begin(), indexed->palette.end(), palette.entries);
  }
  std::vector<spng_text> chunks(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    std::strncpy(chunks[i].keyword, texts[i].first.c_str(), sizeof chunks[i].keyword - 1);
    chunks[i].type = SPNG_TEXT;
    chunks[i].length = texts[i].second.size();
    chunks[i].text = const_cast<char*>(texts[i].second.c_str());
  }
  const void* pixels = indexed ? static_cast<const void*>(indexed->indices.data()) : image.Data();
  const std::size_t bytes = static_cast<std::size_t>(image.Width()) * image.Height() * (indexed ? 1 : 3);
  if (spng_set_ihdr(context.get(), &header) != 0 || (indexed && spng_set_plte(context.get(), &palette) != 0) ||
      (!chunks.empty() && spng_set_text(context.get(), chunks.data(), static_cast<std::uint32_t>(chunks.size())) != 0) ||
      spng_encode_image(context.get(), pixels, bytes, SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) != 0)
    return {};
  int error = 0;
  std::size_t size = 0;
  void* buffer = spng_get_png_buffer(context.get(), &size, &error);
  if (error != 0 || buffer == nullptr) return {};
  std::vector<std::byte> png(static_cast<std::byte*>(buffer), static_cast<std::byte*>(buffer) + size);
  std::free(buffer);
  return png;
}

std::optional<std::vector<PngText>> ReadPngTexts(const std::string& path) {
  const std::unique_ptr<FILE, FileClose> file(std::fopen(path.c_str(), "rb"));
  if (!file) return std::nullopt;
  const std::unique_ptr<spng_ctx, ContextFree> context(spng_ctx_new(0));
  if (!context || spng_set_png_file(context.get(), file.get()) != 0) return std::nullopt;
  spng_ihdr header{};
  if (spng_get_ihdr(context.get(), &header) != 0) return std::nullopt;
  std::uint32_t count = 0;
  const int found = spng_get_text(context.get(), nullptr, &count);
  std::vector<PngText> texts;
  if (found == SPNG_ECHUNKAVAIL) return texts;
  if (found != 0) return std::nullopt;
  std::vector<spng_text> chunks(count);
  if (spng_get_text(context.get(), chunks.data(), &count) != 0) return std::nullopt;
  for (const spng_text& chunk : chunks) texts.emplace_back(chunk.keyword, std::string(chunk.text, chunk.length));
  return texts;
}

}  // namespace tarvik::png
