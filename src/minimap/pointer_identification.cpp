/*
 * Turns a pointer position in the enlarged picture into a map cell and a colour name, and words
 * the result for the labels.
 */
#include "minimap/pointer_identification.h"

#include "core/text_helpers.h"
#include "minimap/palette.h"

namespace tarvik {

PointerReport IdentifyPointer(const Image& minimap, int side, int x, int y) {
  PointerReport report;
  report.column = x * side / kZoomViewSize;
  report.row = y * side / kZoomViewSize;
  // A width of 128 gives 4, so x = 511 reads pixel 127. An empty picture counts as 1 wide to avoid
  // dividing by zero.
  const int scale = kZoomViewSize / (minimap.Width() > 0 ? minimap.Width() : 1);
  // The signs are tested before dividing, because -3 / 4 truncates to 0 and would pass Contains.
  const bool onPicture = x >= 0 && y >= 0 && x < kZoomViewSize && y < kZoomViewSize &&
                         minimap.Contains(x / scale, y / scale);
  report.name = onPicture ? NameOfColour(minimap.Pixel(x / scale, y / scale)) : "Unknown";
  return report;
}

std::string ColumnText(const PointerReport& report) { return "X position : " + IntToText(report.column); }
std::string RowText(const PointerReport& report) { return "Y position : " + IntToText(report.row); }
std::string PointingText(const PointerReport& report) {
  return "Pointing on : " + std::string(report.name);
}

}  // namespace tarvik
