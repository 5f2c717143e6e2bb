#include "png/png_export.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstdio>

namespace tarvik::png {

// Qt encodes the picture; the file is written through stdio so that names which are not
// UTF-8 reach the disk byte for byte.
bool WritePng(const Image& image, const std::string& path) {
  const QImage view(reinterpret_cast<const uchar*>(image.Data()), image.Width(), image.Height(),
                    image.Width() * 3, QImage::Format_RGB888);
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  if (!view.save(&buffer, "PNG")) return false;

  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const auto size = static_cast<std::size_t>(encoded.size());
  const bool written = std::fwrite(encoded.constData(), 1, size, file) == size;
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
