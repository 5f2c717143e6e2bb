#pragma once

#include <cstdint>
#include <string>

#include "platform/file_attributes.h"

namespace tarvik::ui {

/// The five modes of the file manager, one for each entry operation.
enum class FilmMode { Delete, Copy, Rename, Move, Attributes };

/// The file manager's request: what the entry operation recorded when the dialog opened.
/// One exists for the whole run; every entry operation overwrites it, and it keeps its
/// values while the dialog is hidden (`SourceDir` is left alone by the delete mode,
/// `FileAttrs` is written only by the attributes mode).
///
/// Exactly one of the five mode flags is true after an entry operation. `ExtendedTarget`
/// becomes true only through the Special button, in copy or move mode: the target is then
/// the directory chosen in the directory list joined with the name typed in the edit.
struct FilmRequest {
  bool DeleteRequested = false;
  bool CopyRequested = false;
  bool MoveRequested = false;
  bool RenameRequested = false;
  bool AttribRequested = false;
  bool ExtendedTarget = false;
  /// The attribute word read when the attributes dialog opened; attr::kInvalid when the
  /// query failed.
  std::uint32_t FileAttrs = 0;
  std::string SourcePath;
  std::string SourceName;
  /// With a trailing separator in copy, rename and attributes mode; without one (except
  /// at the root) in move mode.
  std::string SourceDir;
};

/// Records a new request for `mode` on the file at `path`: the source, the mode's flag
/// alone, no extended target. `FileAttrs` is left to the attributes mode, which reads it.
void RecordRequest(FilmRequest& request, FilmMode mode, const std::string& path);

/// The attribute bits the dialog shows as check boxes; every other bit is kept as read.
inline constexpr std::uint32_t kDialogAttributeBits =
    platform::attr::kReadOnly | platform::attr::kHidden | platform::attr::kSystem |
    platform::attr::kArchive;

}  // namespace tarvik::ui
