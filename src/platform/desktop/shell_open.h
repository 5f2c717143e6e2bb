#pragma once

#include <string>

namespace tarvik::desktop {

/// How handing a document to the desktop went.
enum class OpenResult {
  Launched,                 ///< the associated program was started; it runs on its own
  NoAssociatedApplication,  ///< no program is associated with the document's type
  Failed,                   ///< anything else: the document is gone, the program would not start
};

/// Opens `path` (raw bytes, never assumed to be UTF-8) with the program the desktop
/// associates with its content type, as a file manager would on a double click. The program
/// gets the path as one argument, never through a shell, and runs in the document's folder
/// unless its desktop entry names a working directory of its own. Returns once the program
/// has been started; it does not wait for it.
OpenResult OpenWithAssociatedProgram(const std::string& path);

}  // namespace tarvik::desktop
