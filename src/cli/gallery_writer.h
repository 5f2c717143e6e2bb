#pragma once

#include <string>
#include <vector>

#include "examine/examinations_in_order.h"
#include "platform/file_system.h"

namespace tarvik::cli {

/// What writing a gallery did.
struct GalleryOutcome {
  int maps = 0;                        ///< files in the gallery
  int examined = 0;                    ///< files read in this run; the others had not changed
  std::vector<std::string> written;    ///< files written, relative to the gallery's folder
  std::vector<std::string> removed;    ///< files of maps no longer given, removed
  std::vector<std::string> problems;   ///< files that could not be read, printable
  std::string failure;                 ///< printable; when set, the gallery was not written
};

/// Writes a static web gallery of `files` into `folder` (tarvik-info --gallery): index.html,
/// gallery.css and gallery.js, and for each file maps/<stem>.html and its three pictures,
/// with the manifest that lists them (kManifestName). Run again on the same folder, it
/// reads only files whose size or modification time changed, writes only the files of maps
/// whose bytes changed (and index.html when its text changed), and removes the files of
/// maps no longer given. It never writes over nor removes a file it did not write: a folder
/// that holds its own index.html, gallery.css or gallery.js without a manifest is refused.
/// Every file is written under a temporary name first and then renamed. The maps are read
/// as `reading` says (members of archives too; having no time of their own, they are read
/// again on every run), and read, drawn and written on every core. What is written does not
/// depend on the number of threads.
GalleryOutcome WriteGallery(const std::string& folder, const std::vector<std::string>& files,
                            const examine::ReadingOnEveryCore& reading);

}  // namespace tarvik::cli
