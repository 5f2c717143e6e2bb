#pragma once

#include <QImage>

#include "minimap/image.h"

namespace tarvik::ui {

/// The zoom view's picture: `minimap` enlarged four times without smoothing, so that
/// picture pixel (x, y) shows minimap pixel (x div 4, y div 4). A minimap of another
/// size is stretched to the same 512 × 512.
QImage EnlargedFourTimes(const QImage& minimap);

/// A picture as the pointer identification reads it.
Image MinimapImageOf(const QImage& picture);

}  // namespace tarvik::ui
