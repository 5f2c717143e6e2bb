/*
 * Turns a minimap into the enlarged picture of the zoom view and into the pixel form that the
 * pointer identification reads, and picks which minimap to zoom.
 */
#include "ui/Abouttxt/zoom_picture.h"

#include "minimap/pointer_identification.h"

namespace tarvik::ui {

QImage EnlargedFourTimes(const QImage& minimap) {
  return minimap.convertToFormat(QImage::Format_RGB32)
      .scaled(kZoomViewSize, kZoomViewSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

std::optional<MinimapView> ZoomSourceFor(bool unitsTicked, bool terrainTicked) {
  // Both must be tested first, or Units would win.
  if (unitsTicked && terrainTicked) return MinimapView::Combined;
  if (unitsTicked) return MinimapView::Units;
  if (terrainTicked) return MinimapView::Terrain;
  return std::nullopt;
}

Image MinimapImageOf(const QImage& picture) {
  // In this format a scan line is an array of QRgb, which the cast below relies on.
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
  Image image(rgb.width(), rgb.height());
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x)
      image.SetPixel(x, y, {static_cast<std::uint8_t>(qRed(line[x])), static_cast<std::uint8_t>(qGreen(line[x])),
                            static_cast<std::uint8_t>(qBlue(line[x]))});
  }
  return image;
}

}  // namespace tarvik::ui
