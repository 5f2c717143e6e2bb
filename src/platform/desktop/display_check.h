#pragma once

#include <string>

namespace tarvik::desktop {

/// Where Qt could open its windows, as the environment says.
struct DisplaySettings {
  std::string X11Display;      ///< DISPLAY
  std::string WaylandDisplay;  ///< WAYLAND_DISPLAY: a socket name in RuntimeDir, or a path
  std::string QtPlatform;      ///< QT_QPA_PLATFORM, or the program's -platform option
  std::string RuntimeDir;      ///< XDG_RUNTIME_DIR, where Wayland compositors listen
};

DisplaySettings DisplaySettingsFromEnvironment();

/// The display the window program opens its windows on.
struct DisplayChoice {
  /// The Qt platform to ask for: "wayland" where a Wayland compositor answers, "xcb" for
  /// an X server; empty where the user chose one already.
  std::string QtPlatform;
  /// Empty when a window can be opened; otherwise one line saying what is missing. Qt
  /// itself would abort without a word of advice, so the program asks first.
  std::string Missing;
};

/// A Wayland compositor that answers comes first, then an X server: a local X display
/// (":N") must answer on its socket, other X displays are trusted. A platform the user
/// chose (QT_QPA_PLATFORM, -platform) is left to Qt.
DisplayChoice ChooseDisplay(const DisplaySettings& settings);

}  // namespace tarvik::desktop
