#pragma once

#include "minimap/renderer.h"

namespace tarvik::fuzz {

/// The minimap drawn the plain way, as the check of the renderer's fast loops: each map
/// cell is looked up on its own, units are drawn cell by cell into layers of the map's
/// size, and the layers are enlarged to 128 × 128 afterwards. Only the pictures; the
/// renderer's counts are checked elsewhere. Throws platform::ReadError like RenderMinimap.
MinimapPictures ReferenceDrawing(const TMinimapRequest& request);

}  // namespace tarvik::fuzz
