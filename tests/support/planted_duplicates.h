#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tarvik::test {

/// A file of a folder planted with duplicates, as collections hold them.
struct PlantedFile {
  std::string name;  ///< may lie in a subfolder ("more/x.pud")
  std::vector<std::byte> bytes;
  /// The files of one group must be found together, and only they; empty for a file that
  /// has no duplicate.
  std::string group;
};

/// A scenario and its copies (the same bytes under another name, saved again with another
/// id, another description, its sections in another order, padded sections and trailing
/// bytes), the same scenario with one unit moved, a second scenario copied into a
/// subfolder, a savegame and its copy and another with another description, a damaged
/// scenario and its copy, and two identical files that are no Warcraft II files.
std::vector<PlantedFile> PlantedDuplicates();

/// `file` with the sections of `tags` moved to its end, in that order.
std::vector<std::byte> ReorderedSections(const std::vector<std::byte>& file, const std::vector<std::string>& tags);

/// `file` with `extra` zero bytes appended to the data of the section `tag`, its length
/// grown to match.
std::vector<std::byte> PaddedSection(const std::vector<std::byte>& file, const std::string& tag, std::size_t extra);

}  // namespace tarvik::test
