#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tarvik {

/// A scenario file as the game's editor writes it is a row of sections, each
///
///     4 bytes   tag, such as "DIM " or "MTXM"
///     4 bytes   length N of the data, little-endian
///     N bytes   data
///
/// beginning with "TYPE", whose data starts with "WAR2 MAP". The game finds a section by
/// its tag, wherever it stands. (The reader of the summary reads the classic layout at
/// fixed offsets instead; see scenario_reader.cpp.)
struct PudSection {
  std::string_view tag;              ///< four bytes
  std::span<const std::byte> data;
};

/// The sections of `file` in file order; no value when it does not begin with a "TYPE"
/// section holding "WAR2 MAP" or a section's data runs past the end. Fewer than 8 bytes
/// after the last section are left over, not an error.
std::optional<std::vector<PudSection>> PudSections(std::span<const std::byte> file);

/// The first section tagged `tag`, or nullptr.
const PudSection* FindSection(const std::vector<PudSection>& sections, std::string_view tag);

}  // namespace tarvik
