/*
 * Encodes an image with text chunks as PNG bytes in memory, and reads the text chunks of a PNG
 * file back. Fast encoding is handed to EncodeFastPng; otherwise a libspng context is filled with
 * header, palette and texts, encodes the pixels in one call and yields a buffer. A failed encoding
 * gives an empty vector, a failed reading no value.
 */
#include "png/png_text.h"

#include <spng.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "png/fast_png.h"
#include "png/indexed_picture.h"

namespace tarvik::png {
namespace {

struct ContextFree {
  void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
struct FileClose {
  void operator()(FILE* file) const { std::fclose(file); }
};

}  // namespace

std::vector<std::byte> EncodePngWithText(const Image& image, const std::vector<PngText>& texts,
                                         Compression compression, PixelFormat format) {
  if (compression == Compression::Fast) return EncodeFastPng(image, texts, format == PixelFormat::PaletteWhereFew);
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
  std::optional<IndexedPicture> indexed =
      format == PixelFormat::PaletteWhereFew ? IndexedOf(image) : std::nullopt;
  if (indexed) header.color_type = SPNG_COLOR_TYPE_INDEXED;
  std::vector<spng_text> chunks(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // The chunks start zeroed and the last byte is left alone, so the keyword stays
    // zero-terminated; a longer one is cut.
    std::strncpy(chunks[i].keyword, texts[i].first.c_str(), sizeof chunks[i].keyword - 1);
    chunks[i].type = SPNG_TEXT;
    chunks[i].length = texts[i].second.size();
    chunks[i].text = const_cast<char*>(texts[i].second.c_str());
  }
  const void* pixels = indexed ? static_cast<const void*>(indexed->indices.data()) : image.Data();
  // One byte a pixel with a palette, three without: 128 x 128 gives 16384 or 49152.
  const std::size_t bytes = static_cast<std::size_t>(image.Width()) * image.Height() * (indexed ? 1 : 3);
  // The chain stops at the first failure. The header goes in first, and everything else before the
  // encode call, which also finishes the file.
  if (spng_set_ihdr(context.get(), &header) != 0 || (indexed && spng_set_plte(context.get(), &indexed->palette) != 0) ||
      (!chunks.empty() && spng_set_text(context.get(), chunks.data(), static_cast<std::uint32_t>(chunks.size())) != 0) ||
      spng_encode_image(context.get(), pixels, bytes, SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) != 0)
    return {};
  int error = 0;
  std::size_t size = 0;
  void* buffer = spng_get_png_buffer(context.get(), &size, &error);
  if (error != 0 || buffer == nullptr) return {};
  std::vector<std::byte> png(static_cast<std::byte*>(buffer), static_cast<std::byte*>(buffer) + size);
  // The buffer belongs to the caller once fetched; freeing the context does not release it.
  std::free(buffer);
  return png;
}

std::optional<std::vector<PngText>> ReadPngTexts(const std::string& path) {
  // Declared before the context, so that it is closed only after the context reading from it is
  // freed.
  const std::unique_ptr<FILE, FileClose> file(std::fopen(path.c_str(), "rb"));
  if (!file) return std::nullopt;
  const std::unique_ptr<spng_ctx, ContextFree> context(spng_ctx_new(0));
  if (!context || spng_set_png_file(context.get(), file.get()) != 0) return std::nullopt;
  spng_ihdr header{};
  if (spng_get_ihdr(context.get(), &header) != 0) return std::nullopt;
  std::uint32_t count = 0;
  // Without an array the call only counts. SPNG_ECHUNKAVAIL means there are no texts, which is an
  // empty list and not a failure.
  const int found = spng_get_text(context.get(), nullptr, &count);
  std::vector<PngText> texts;
  if (found == SPNG_ECHUNKAVAIL) return texts;
  if (found != 0) return std::nullopt;
  std::vector<spng_text> chunks(count);
  if (spng_get_text(context.get(), chunks.data(), &count) != 0) return std::nullopt;
  // Copied, because the chunks' text memory goes with the context on return.
  for (const spng_text& chunk : chunks) texts.emplace_back(chunk.keyword, std::string(chunk.text, chunk.length));
  return texts;
}

}  // namespace tarvik::png
