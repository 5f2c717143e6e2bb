#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "minimap/image.h"

namespace tarvik::thumbnailer {

/// The largest edge a thumbnail gets, whatever is asked: eight times the minimap, the
/// "xx-large" size of the freedesktop thumbnail folders.
inline constexpr int kLargestThumbnailEdge = 1024;

/// The edge of the thumbnail for a requested size: the minimap's 128 pixels times the
/// largest whole factor that fits (so every map pixel becomes a square block and nothing
/// blurs), at most kLargestThumbnailEdge; for requests below 128 the requested size.
/// Thumbnailing clients accept a picture smaller than they asked for.
int ThumbnailEdge(int requestedSize);

/// `image` scaled to `edge` × `edge` by nearest neighbour, without smoothing.
Image ScaleNearest(const Image& image, int edge);

/// The local path of an input given as a path or as a "file://" URI (percent-encoded,
/// host empty or "localhost"); no value for any other URI or a malformed escape.
std::optional<std::string> LocalPathOf(std::string_view input);

}  // namespace tarvik::thumbnailer
