#pragma once

#include <string_view>

#include "core/read_listener.h"

namespace tarvik::cli {

/// The verdicts in the order in which the outputs list them.
inline constexpr TReadResult kAllVerdicts[] = {
    TReadResult::ValidScenario,     TReadResult::CorruptedScenario,
    TReadResult::ValidSavegame,     TReadResult::CorruptedSavegame,
    TReadResult::NotWarcraftFile,   TReadResult::CannotOpen,
};

/// A verdict in words for people ("valid scenario", "no Warcraft II file", ...).
std::string_view VerdictText(TReadResult result);

/// True for the two verdicts of a file that passed its kind test without damage.
bool IsValidVerdict(TReadResult result);

/// True for the verdicts of a file that passed a kind test, damaged or not.
bool IsWarcraftVerdict(TReadResult result);

}  // namespace tarvik::cli
