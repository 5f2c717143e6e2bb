#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/map_identity.h"
#include "core/read_listener.h"
#include "core/user_file_info.h"

namespace tarvik::cli {

/// How a map's three pictures are kept in the gallery's folder: one strip (maps/<stem>.png,
/// units over terrain, terrain, units side by side, each shown by the pages' style), or, in
/// galleries written before the strip, a file each.
enum class PictureFiles { Strip, OneEach };

/// One file of a gallery: what the gallery shows of it, and what tells whether the file
/// changed since it was shown.
struct GalleryMap {
  std::string path;            ///< as walked, the system's bytes
  std::int64_t size = -1;      ///< -1: the file could not be read; it is examined every time
  std::int64_t modified = 0;   ///< modification time in nanoseconds since the epoch
  /// Of every file read: its quick keys (Hashing::QuickKeys), which tell the files that may
  /// have duplicates; those files' identity in full, which finds their groups.
  std::optional<MapIdentity> quickKeys;
  std::optional<MapIdentity> identity;
  std::string stem;            ///< maps/<stem>.html and maps/<stem>.png
  bool pictures = false;       ///< the three pictures were drawn and written
  PictureFiles pictureFiles = PictureFiles::Strip;
  std::optional<TReadResult> result;    ///< absent after a read error
  std::string error;           ///< the system's text of a read or open error
  TUserFileInfo info;          ///< the record after the reading (paths left empty)
};

/// The file in a gallery's folder that lists its maps; every file the gallery writes
/// besides it is index.html, gallery.css, gallery.js or a file of a map listed in it.
inline constexpr char kManifestName[] = "tarvik-gallery.manifest";

/// The manifest's text: a header line, then one line a map, its texts in hex. Every map's
/// pictures are a strip by then.
std::string ManifestText(const std::vector<GalleryMap>& maps);

/// The maps of a manifest's text, also of the version before the strip (whose maps keep
/// a picture file each until they are written again); no value when the text is no
/// manifest or damaged.
std::optional<std::vector<GalleryMap>> ParseManifest(const std::string& text);

/// The file names a map's entry owns in the gallery's folder, relative to it.
std::vector<std::string> FilesOfMap(const GalleryMap& map);

}  // namespace tarvik::cli
