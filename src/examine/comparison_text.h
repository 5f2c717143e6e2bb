#pragma once

#include <array>
#include <string>
#include <vector>

#include "examine/map_comparison.h"

namespace tarvik::examine {

/// A comparison in words for people, as tarvik-info --compare prints it and the comparison
/// window shows it. Texts of the files (descriptions) are made safe to show; paths and the
/// system's reasons are left as the bytes they are, for each front end to show its way.
struct ComparisonText {
  /// Each file's verdict with its damage and size ("valid scenario, 1234 bytes"), or why it
  /// could not be read ("cannot be read: " and the system's reason).
  std::array<std::string, 2> files;
  /// The sameness in one sentence: "The same bytes.", "Different maps:", ...; a sentence
  /// that ends in a colon introduces the differences.
  std::string sameness;
  /// One line a difference, in the order dimensions, era, description, players, terrain,
  /// units removed, added and moved, resources, unit order ("Era: Forest -> Swamps").
  std::vector<std::string> differences;
};

/// Puts `comparison` in words.
ComparisonText DescribeComparison(const MapComparison& comparison);

}  // namespace tarvik::examine
