/*
 * Maps each verdict to a fixed phrase in static storage, so the view stays valid for the whole
 * run; a value outside the cases gives an empty view.
 */
#include "cli/verdict_texts.h"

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
  return "";
}

}  // namespace tarvik::cli
