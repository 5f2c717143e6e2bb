#pragma once

#include <filesystem>

namespace tarvik::long_run {

/// What a long-run folder was made of.
struct FolderMakeup {
  int realMaps = 0;       ///< maps that players made, copied unchanged
  int generatedMaps = 0;  ///< built in code, unchanged
  int changedFiles = 0;   ///< either of those cut short, overwritten in places or lengthened
  int foreignFiles = 0;   ///< random bytes under a map's name
};

/// Writes `total` user files into `folder` (created if need be) for the browser to be
/// clicked through: the real maps under `realData` when there are any, generated maps of
/// every size and kind, and damaged copies of them made with a fixed seed, so that every
/// run meets the same files. Names vary the way collections do: capitals, a leading "-",
/// bytes that are not UTF-8 and control characters. Throws std::runtime_error when a file
/// cannot be written.
FolderMakeup WriteLongRunFolder(const std::filesystem::path& folder, const std::filesystem::path& realData,
                                int total);

}  // namespace tarvik::long_run
