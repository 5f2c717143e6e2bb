#pragma once

#include <string>
#include <vector>

namespace tarvik::samples {

/// Writes a folder of user files to try the browser on, all built in code: four
/// scenarios of every size and tileset with coasts, forests, rocks and the players'
/// bases, a saved game, a damaged scenario and a file that is no map at all. Existing
/// files of the same names are replaced. Returns the names written; throws
/// std::runtime_error when a file cannot be written.
std::vector<std::string> WriteSampleFolder(const std::string& directory);

}  // namespace tarvik::samples
