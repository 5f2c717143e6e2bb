#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/read_listener.h"
#include "core/user_file_info.h"
#include "minimap/renderer.h"
#include "platform/file_system.h"

namespace tarvik::cli {

/// One call the reader made on its listener, kept for the writers.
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
  TUserFileInfo info;                     ///< a fresh record for every file
  std::optional<TReadResult> result;      ///< absent when a read error ended the reading
  std::optional<std::string> readError;   ///< the system's text of that error
  std::optional<MinimapPictures> pictures;  ///< of the last drawing

  /// True when the file could not be read at all (it would not open, or the device failed).
  bool Unreadable() const { return readError || result == TReadResult::CannotOpen; }
};

/// Runs the reader on `path` with a listener that draws every requested minimap.
Examination Examine(const std::string& path, platform::FileSystem& fileSystem);

}  // namespace tarvik::cli
