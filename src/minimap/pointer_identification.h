#pragma once

#include <string>
#include <string_view>

#include "minimap/image.h"

namespace tarvik {

/// Edge of the zoom view's picture: the 128-pixel minimap enlarged four times.
inline constexpr int kZoomViewSize = 512;

/// What lies under the pointer in the zoom view.
struct PointerReport {
  int column = 0;         ///< x × side / 512, truncated toward zero
  int row = 0;
  std::string_view name;  ///< NameOfColour of the pixel, "Unknown" off the picture
};

/// Identifies what the pointer at (x, y) of the zoom view's 512 × 512 picture shows, from
/// the colour of the 128 × 128 minimap pixel under it alone. `side` is the map's edge in
/// cells. Positions off the picture (a dragged pointer) still give a column and row.
PointerReport IdentifyPointer(const Image& minimap, int side, int x, int y);

/// The three label texts of the zoom view for a report.
std::string ColumnText(const PointerReport& report);
std::string RowText(const PointerReport& report);
std::string PointingText(const PointerReport& report);

}  // namespace tarvik
