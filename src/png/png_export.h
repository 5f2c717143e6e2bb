#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "minimap/renderer.h"

namespace tarvik::png {

/// How hard deflate works: Smallest as zlib's default, in RGB, through libspng; Fast at
/// libdeflate's first level in one stream (fast_png.h), for the pictures written by the
/// thousand (the gallery, thumbnails), and as a palette of 8-bit indices where the picture
/// has 256 colours or fewer, as minimaps do: a third of the bytes to deflate and to write,
/// the same pixels.
enum class Compression { Smallest, Fast };

/// `image` as the bytes of an 8-bit RGB PNG (or indexed, see Compression::Fast); empty when
/// it cannot be encoded.
std::vector<std::byte> EncodePng(const Image& image, Compression compression = Compression::Smallest);

/// Writes `image` to `path` as an 8-bit RGB PNG (or indexed, see Compression::Fast). A file that cannot be written completely
/// is removed again; returns false then.
bool WritePng(const Image& image, const std::string& path, Compression compression = Compression::Smallest);

/// Writes the three pictures as DIR/<name>.combined.png, .terrain.png and .units.png
/// (8-bit RGB). Returns false, with the reason in `error`, when one cannot be written.
bool WritePictures(const MinimapPictures& pictures, const std::string& directory,
                   const std::string& fileName, std::string& error);

}  // namespace tarvik::png
