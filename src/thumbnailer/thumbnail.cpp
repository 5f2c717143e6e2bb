/*
 * Turns the thumbnailer's input into a local path and a minimap into a picture of the right size.
 * ThumbnailEdge picks the edge that ScaleNearest then fills, while LocalPathOf decodes URIs and
 * leaves plain paths untouched.
 */
#include "thumbnailer/thumbnail.h"

#include <algorithm>

#include "minimap/renderer.h"

namespace tarvik::thumbnailer {
namespace {

std::optional<int> HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// "%20" becomes 2 * 16 + 0 = 32, a blank. One bad or cut-off escape rejects the whole text.
std::optional<std::string> PercentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const auto high = HexValue(text[i + 1]);
    const auto low = HexValue(text[i + 2]);
    if (!high || !low) return std::nullopt;
    out.push_back(static_cast<char>(*high * 16 + *low));
    i += 2;
  }
  return out;
}

}  // namespace

// A request of 300 gives factor 2 and edge 256; 2000 is first cut to 1024, factor 8. Zero or less
// gives 1, so ScaleNearest never divides by zero.
int ThumbnailEdge(int requestedSize) {
  if (requestedSize < kMinimapSize) return std::max(requestedSize, 1);
  const int factor = std::min(requestedSize, kLargestThumbnailEdge) / kMinimapSize;
  return factor * kMinimapSize;
}

Image ScaleNearest(const Image& image, int edge) {
  Image scaled(edge, edge);
  for (int y = 0; y < edge; ++y) {
    // Multiplies before dividing, in a wider type against overflow. As y stays below edge, the
    // result stays below the height: row 255 of 256 reads row 127 of 128.
    const int sourceY = static_cast<int>(static_cast<long long>(y) * image.Height() / edge);
    for (int x = 0; x < edge; ++x) {
      const int sourceX = static_cast<int>(static_cast<long long>(x) * image.Width() / edge);
      scaled.SetPixel(x, y, image.Pixel(sourceX, sourceY));
    }
  }
  return scaled;
}

std::optional<std::string> LocalPathOf(std::string_view input) {
  constexpr std::string_view kScheme = "file://";
  if (input.substr(0, kScheme.size()) != kScheme) {
    // A path; anything else with a scheme is not ours to fetch.
    const auto colon = input.find(':');
    const auto slash = input.find('/');
    if (colon != std::string_view::npos && (slash == std::string_view::npos || colon < slash) &&
        input.substr(colon, 3) == "://")
      return std::nullopt;
    return std::string(input);
  }
  std::string_view rest = input.substr(kScheme.size());
  const auto pathStart = rest.find('/');
  if (pathStart == std::string_view::npos) return std::nullopt;
  const std::string_view host = rest.substr(0, pathStart);
  if (!host.empty() && host != "localhost") return std::nullopt;
  return PercentDecoded(rest.substr(pathStart));
}

}  // namespace tarvik::thumbnailer
