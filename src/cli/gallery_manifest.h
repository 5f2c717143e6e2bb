#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/map_identity.h"
#include "core/read_listener.h"
#include "core/user_file_info.h"

namespace tarvik::cli {

/// One file of a gallery: what the gallery shows of it, and what tells whether the file
/// changed since it was shown.
struct GalleryMap {
  std::string path;            ///< as walked, the system's bytes
  std::int64_t size = -1;      ///< -1: the file could not be read; it is examined every time
  std::int64_t modified = 0;   ///< modification time in nanoseconds since the epoch
  std::optional<MapIdentity> identity;  ///< of every file read
  std::string stem;            ///< maps/<stem>.html and maps/<stem>.<picture>.png
  bool pictures = false;       ///< the three pictures were drawn and written
  std::optional<TReadResult> result;    ///< absent after a read error
  std::string error;           ///< the system's text of a read or open error
  TUserFileInfo info;          ///< the record after the reading (paths left empty)
};

/// The file in a gallery's folder that lists its maps; every file the gallery writes
/// besides it is index.html, gallery.css, gallery.js or a file of a map listed in it.
inline constexpr char kManifestName[] = "tarvik-gallery.manifest";

/// The manifest's text: a header line, then one line a map, its texts in hex.
std::string ManifestText(const std::vector<GalleryMap>& maps);

/// The maps of a manifest's text; no value when the text is no manifest or damaged.
std::optional<std::vector<GalleryMap>> ParseManifest(const std::string& text);

/// The file names a map's entry owns in the gallery's folder, relative to it.
std::vector<std::string> FilesOfMap(const GalleryMap& map);

}  // namespace tarvik::cli
