#pragma once

#include <QImage>

#include <optional>

#include "minimap/image.h"
#include "ui/Abouttxt/browser_access.h"

namespace tarvik::ui {

/// The zoom view's picture: `minimap` enlarged four times without smoothing, so that
/// picture pixel (x, y) shows minimap pixel (x div 4, y div 4). A minimap of another
/// size is stretched to the same 512 × 512.
QImage EnlargedFourTimes(const QImage& minimap);

/// The picture the zoom view opened from the file list shows, by the display check
/// boxes "Units" and "Terrain"; none when both are cleared.
std::optional<MinimapView> ZoomSourceFor(bool unitsTicked, bool terrainTicked);

/// A picture as the pointer identification reads it.
Image MinimapImageOf(const QImage& picture);

}  // namespace tarvik::ui
