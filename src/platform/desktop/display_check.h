#pragma once

#include <string>

namespace tarvik::desktop {

/// Where Qt would open its windows, as the environment says.
struct DisplaySettings {
  std::string X11Display;      ///< DISPLAY
  std::string WaylandDisplay;  ///< WAYLAND_DISPLAY
  std::string QtPlatform;      ///< QT_QPA_PLATFORM
};

DisplaySettings DisplaySettingsFromEnvironment();

/// Empty when a window can be opened with `settings`; otherwise one line saying what is
/// missing. Qt itself would abort without a word of advice, so the program asks first.
/// A local X display (":N") is tried for a listening server; other displays are trusted.
std::string MissingDisplay(const DisplaySettings& settings);

}  // namespace tarvik::desktop
