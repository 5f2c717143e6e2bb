#pragma once

#include "core/read_listener.h"
#include "core/user_file_info.h"
#include "minimap/image.h"

namespace tarvik {

/// Edge of every minimap picture, whatever the size of the map.
inline constexpr int kMinimapSize = 128;

/// The three pictures of one map, each 128 × 128.
struct MinimapPictures {
  Image Combined;  ///< units over terrain
  Image Terrain;
  Image Units;     ///< units on a grey ground
};

/// Draws the minimap of the file described by `request` from its bytes
/// (`request.FileBytes`) and counts gold mines, oil patches and each player's units into
/// `info`: the four map totals start from zero, the players' unit counts are added to.
/// Throws platform::ReadError when the bytes end before the terrain or units do.
MinimapPictures RenderMinimap(const TMinimapRequest& request, TUserFileInfo& info);

/// What RenderMinimap counts into `info`, and the same read errors, without drawing: for
/// whoever needs the counts but not the pictures.
void CountMinimapUnits(const TMinimapRequest& request, TUserFileInfo& info);

}  // namespace tarvik
