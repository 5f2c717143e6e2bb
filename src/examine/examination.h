#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/map_identity.h"
#include "core/read_listener.h"
#include "core/user_file_info.h"
#include "minimap/renderer.h"
#include "platform/file_system.h"

namespace tarvik::examine {

/// One call the reader made on its listener, kept for whoever reports the examination.
struct ListenerCall {
  enum class Kind { Warning, Description, Dimensions, Era, Minimap, Verdict };
  Kind kind;
  std::string text;               ///< panel, warning or status text
  TMinimapRequest request;        ///< Minimap (without the file bytes)
  TReadResult verdict{};          ///< Verdict
};

/// Everything examining one file produced.
struct Examination {
  std::string path;
  std::vector<ListenerCall> calls;
  TUserFileInfo info;                     ///< the record after the reading
  std::optional<TReadResult> result;      ///< absent when a read error ended the reading
  std::optional<std::string> readError;   ///< the system's text of that error
  std::optional<std::string> openError;   ///< CannotOpen: the system's reason
  std::optional<MinimapPictures> pictures;  ///< of the last drawing; none with CountsOnly
  std::optional<MapIdentity> identity;      ///< when asked for, of every file read
  /// With quick keys asked for: the identity in full as well, where `inFull` wanted it.
  std::optional<MapIdentity> fullIdentity;

  /// True when the file could not be read at all (it would not open, or the device failed).
  bool Unreadable() const { return readError || result == TReadResult::CannotOpen; }
  /// True when the file was read and drawn as a valid scenario or savegame.
  bool Valid() const { return !readError && result && IsValidVerdict(*result) && pictures; }
};

/// Whether an examination draws the minimap pictures or only counts what the drawing
/// counts into the record (units, gold mines, oil): the same record either way.
enum class Drawing { Pictures, CountsOnly };

/// Whether an examination also computes the MapIdentity of the file from its bytes: Yes in
/// full, QuickKeys with quick keys only (Hashing::QuickKeys), for finders of duplicates.
enum class Identify { No, Yes, QuickKeys };

/// Decides from a file's quick keys whether it is identified in full too, while its bytes
/// are at hand: for a finder of duplicates that knows which keys have met already.
using IdentifyInFull = std::function<bool(const MapIdentity& quickKeys)>;

/// Opens and reads `path`, keeping every call of the reader and drawing every minimap it
/// asks for, as the window does. The reading starts from `record`: a fresh one by default,
/// or the record an earlier reading left, which the window keeps from file to file. With
/// Identify::Yes the examination also identifies the file's map, from the same bytes; with
/// Identify::QuickKeys and `inFull`, also in full where `inFull` says so.
Examination Examine(const std::string& path, platform::FileSystem& fileSystem,
                    const TUserFileInfo& record = {}, Drawing drawing = Drawing::Pictures,
                    Identify identify = Identify::No, const IdentifyInFull& inFull = {});

}  // namespace tarvik::examine
