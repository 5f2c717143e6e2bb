#pragma once

#include <cstdint>
#include <string>

#include "platform/file_system.h"
#include "ui/Fileman/film_request.h"

namespace tarvik::ui {

/// What `doit` reads besides the request: the dialog's controls when OK is pressed, and
/// the browser's current selection.
struct FilmChoice {
  /// The edit's text as raw path bytes.
  std::string editText;
  /// The directory list's directory: no trailing separator except at the root.
  std::string listDirectory;
  /// The ticked check boxes as attribute bits (read-only, hidden, system, archive).
  std::uint32_t tickedAttributes = 0;
  /// The full path of the browser file list's current file.
  std::string browserSelection;
};

/// What the operation came to, for the dialog to signal and hand to the browser.
struct FilmOutcome {
  bool beep = false;
  /// The warning to show (raw bytes, carriage returns between lines); empty for none.
  std::string warning;
  /// The file the browser selects on its next activation.
  std::string reselectPath;
};

/// The copy or move target in the extended form: the directory list's directory joined
/// with the typed name.
std::string ExtendedTargetPath(const std::string& listDirectory, const std::string& name);

/// Carries out the one request on the file system: the file work of `doit`. Makes the
/// platform call (copy then delete for a move), never replaces or half-writes a file, and
/// says what to signal. Writes `FileAttrs` in attributes mode.
FilmOutcome CarryOut(FilmRequest& request, const FilmChoice& choice, platform::FileSystem& fileSystem);

}  // namespace tarvik::ui
