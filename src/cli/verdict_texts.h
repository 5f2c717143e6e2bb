#pragma once

#include "core/read_listener.h"

namespace tarvik::cli {

/// The verdicts in the order in which the outputs list them (each in words: VerdictText).
inline constexpr TReadResult kAllVerdicts[] = {
    TReadResult::ValidScenario,     TReadResult::CorruptedScenario,
    TReadResult::ValidSavegame,     TReadResult::CorruptedSavegame,
    TReadResult::NotWarcraftFile,   TReadResult::CannotOpen,
};

}  // namespace tarvik::cli
