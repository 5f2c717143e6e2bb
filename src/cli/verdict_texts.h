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

}  // namespace tarvik::cli
