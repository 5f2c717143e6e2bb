#include "png/png_export.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "png/png_text.h"

namespace tarvik::png {

// One encoder for both: the picture with no texts, a palette where Fast asks for one.
std::vector<std::byte> EncodePng(const Image& image, Compression compression) {
  return EncodePngWithText(image, {}, compression,
                           compression == Compression::Fast ? PixelFormat::PaletteWhereFew : PixelFormat::Rgb);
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
