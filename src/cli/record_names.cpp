/*
 * Turns verdicts and the byte codes of map records into fixed texts, and sorts verdicts into
 * classes, without keeping any state.
 */
#include "cli/record_names.h"

#include <array>

namespace tarvik::cli {

std::string_view VerdictText(TReadResult result) {
  switch (result) {
    case TReadResult::CannotOpen: return "cannot be opened";
    case TReadResult::NotWarcraftFile: return "no Warcraft II file";
    case TReadResult::ValidScenario: return "valid scenario";
    case TReadResult::CorruptedScenario: return "corrupted scenario";
    case TReadResult::ValidSavegame: return "valid savegame";
    case TReadResult::CorruptedSavegame: return "corrupted savegame";
  }
  // Reached just by a value outside the cases above; without a default, a compiler can warn when a
  // new verdict lacks its text.
  return "";
}

bool IsValidVerdict(TReadResult result) {
  return result == TReadResult::ValidScenario || result == TReadResult::ValidSavegame;
}

bool IsWarcraftVerdict(TReadResult result) {
  // Defined by exclusion, so a verdict added to the enum would count as a Warcraft II file here.
  return result != TReadResult::CannotOpen && result != TReadResult::NotWarcraftFile;
}

std::optional<std::string_view> EraName(std::uint8_t tileset) {
  static constexpr std::array<std::string_view, 4> kNames = {"Forest", "Icelands", "Wastelands",
                                                             "Swamps"};
  // Tilesets 0 to 3 have a name; 4 and up would index past the array.
  if (tileset >= kNames.size()) return std::nullopt;
  return kNames[tileset];
}

std::string_view RaceName(std::uint8_t race) {
  return race == 0 ? "Human" : race == 1 ? "Orc" : "Neutral";
}

}  // namespace tarvik::cli
