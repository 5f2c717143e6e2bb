#pragma once

#include <string>

#include "core/read_listener.h"
#include "core/user_file_info.h"
#include "platform/file_system.h"

namespace tarvik {

/// The sizes of file that are examined at all, in bytes, both inclusive.
inline constexpr std::int32_t kSmallestUserFile = 6791;
inline constexpr std::int32_t kLargestUserFile = 383294;

/// Examines the user file at `path`: opens it (failure: a warning, the system's reason and
/// CannotOpen), checks
/// its size, runs the scenario test and then the savegame test, fills `info` with what it
/// reaches and reports every panel text, the drawing request and each verdict to
/// `listener`. Returns CannotOpen, NotWarcraftFile, or the verdict of the last kind test
/// that matched. The file is read once, never written, and its mode and attributes are
/// never touched. Throws platform::ReadError when the device fails.
TReadResult ReadUserFile(const std::string& path, TUserFileInfo& info, TReadListener& listener,
                         platform::FileSystem& fileSystem = platform::RealFileSystem());

}  // namespace tarvik
