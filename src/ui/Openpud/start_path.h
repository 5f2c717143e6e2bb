#pragma once

#include <string>

namespace tarvik::ui {

class TOpenWar;

/// What the path given at start named.
enum class StartPathKind {
  Folder,   ///< the browser shows that folder
  File,     ///< the browser shows the file's folder with the file selected and read
  Missing,  ///< nothing that can be shown; the browser stays where it is
};

/// Moves the browser window to the path the program was started with (raw bytes, relative
/// to the working directory of the window's file system, or absolute). A file that the
/// filter hides is shown under "All Files (*.*)".
StartPathKind StartAtPath(TOpenWar& openWar, const std::string& path);

}  // namespace tarvik::ui
