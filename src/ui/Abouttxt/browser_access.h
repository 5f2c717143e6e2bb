#pragma once

#include <QImage>

#include <string>

#include "core/user_file_info.h"

class QWidget;

namespace tarvik::ui {

/// The browser's three minimap pictures, by the image that shows each.
enum class MinimapView {
  Combined,  ///< `Allmap`: units over terrain
  Terrain,   ///< `Terrmap`
  Units,     ///< `unitmap`
};

/// What the small reusable window needs of the browser window it serves. The browser
/// implements it; tests put a stand-in in its place.
class BrowserAccess {
 public:
  virtual ~BrowserAccess() = default;

  /// The browser window, disabled while the small window is shown.
  virtual QWidget& window() = 0;
  /// The one record of what reading the selected file produced.
  virtual TUserFileInfo& userFileInfo() = 0;
  /// The full path of the file list's current file; empty when none is current.
  virtual std::string selectedPath() const = 0;
  virtual bool unitsTicked() const = 0;
  virtual bool terrainTicked() const = 0;
  /// The current 128 × 128 picture of one minimap image.
  virtual QImage minimapPicture(MinimapView view) const = 0;
};

}  // namespace tarvik::ui
