#include "png/fast_png.h"

#include <libdeflate.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#include "png/indexed_picture.h"

namespace tarvik::png {
namespace {

// libspng hands zlib one row at a time, and zlib's first level costs more on a small
// picture than reading the map it shows; libdeflate deflates the whole image in one call
// at several times the speed. The container around it is a handful of chunks.

struct CompressorFree {
  void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

void PutBigEndian(std::vector<std::byte>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::byte>((value >> shift) & 0xFF));
}

/// Appends one chunk: its length, type, data and the CRC-32 of type and data.
void PutChunk(std::vector<std::byte>& out, const char (&type)[5], const void* data, std::size_t size) {
  PutBigEndian(out, static_cast<std::uint32_t>(size));
  const std::size_t typeAt = out.size();
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::byte>(type[i]));
  const auto* bytes = static_cast<const std::byte*>(data);
  out.insert(out.end(), bytes, bytes + size);
  PutBigEndian(out, libdeflate_crc32(0, out.data() + typeAt, size + 4));
}

}  // namespace

std::vector<std::byte> EncodeFastPng(const Image& image, const std::vector<std::pair<std::string, std::string>>& texts,
                                     bool palette) {
  const std::size_t width = static_cast<std::size_t>(image.Width()), height = static_cast<std::size_t>(image.Height());
  if (width == 0 || height == 0) return {};
  std::optional<IndexedPicture> indexed;
  if (palette) indexed = IndexedOf(image);
  const std::size_t pixelBytes = indexed ? 1 : 3;

  // Each row behind its filter byte 0 (none). Most minimaps have 16 colours or fewer: two
  // pixels a byte then, which halves what deflate goes through, its slowest part.
  const int bitDepth = indexed && indexed->palette.n_entries <= 16 ? 4 : 8;
  const std::size_t rowBytes = bitDepth == 4 ? (width + 1) / 2 : width * pixelBytes;
  std::vector<std::uint8_t> rows(height * (rowBytes + 1));
  const auto* source = indexed ? indexed->indices.data() : reinterpret_cast<const std::uint8_t*>(image.Data());
  for (std::size_t y = 0; y < height; ++y) {
    std::uint8_t* row = &rows[y * (rowBytes + 1)];
    *row++ = 0;
    if (bitDepth == 8) {
      std::memcpy(row, source + y * rowBytes, rowBytes);
      continue;
    }
    const std::uint8_t* pixels = source + y * width;
    for (std::size_t x = 0; x + 1 < width; x += 2) *row++ = static_cast<std::uint8_t>(pixels[x] << 4 | pixels[x + 1]);
    if (width % 2 == 1) *row = static_cast<std::uint8_t>(pixels[width - 1] << 4);
  }
  // One compressor a thread: making one allocates and clears its tables, several times the
  // work of deflating a thumbnail.
  thread_local std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(libdeflate_alloc_compressor(1));
  if (!compressor) return {};
  std::vector<std::byte> deflated(libdeflate_zlib_compress_bound(compressor.get(), rows.size()));
  const std::size_t deflatedSize =
      libdeflate_zlib_compress(compressor.get(), rows.data(), rows.size(), deflated.data(), deflated.size());
  if (deflatedSize == 0) return {};

  std::vector<std::byte> out;
  out.reserve(deflatedSize + 1024);
  static constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (const std::uint8_t byte : kSignature) out.push_back(static_cast<std::byte>(byte));
  std::array<std::uint8_t, 13> header{};
  for (int i = 0; i < 4; ++i) {
    header[i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
    header[4 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
  }
  header[8] = static_cast<std::uint8_t>(bitDepth);  // bits a sample
  header[9] = indexed ? 3 : 2;    // indexed colour, or truecolour
  // compression 0 (deflate), filter method 0, no interlace
  PutChunk(out, "IHDR", header.data(), header.size());
  if (indexed) {
    std::vector<std::uint8_t> entries;
    for (std::uint32_t i = 0; i < indexed->palette.n_entries; ++i) {
      const spng_plte_entry& entry = indexed->palette.entries[i];
      entries.insert(entries.end(), {entry.red, entry.green, entry.blue});
    }
    PutChunk(out, "PLTE", entries.data(), entries.size());
  }
  for (const auto& [keyword, text] : texts) {
    // A keyword of 1 to 79 bytes, a zero byte, the text.
    if (keyword.empty() || keyword.size() > 79 || keyword.find('\0') != std::string::npos) return {};
    std::string data = keyword;
    data.push_back('\0');
    data += text;
    PutChunk(out, "tEXt", data.data(), data.size());
  }
  PutChunk(out, "IDAT", deflated.data(), deflatedSize);
  PutChunk(out, "IEND", nullptr, 0);
  return out;
}

}  // namespace tarvik::png
