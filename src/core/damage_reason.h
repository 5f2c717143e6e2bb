#pragma once

#include <string_view>

namespace tarvik {

/// Why the reader called a scenario or savegame corrupted: the first check it failed.
/// The verdict and its status text never depend on it; it is for people sorting big
/// collections (the summary output, JSON, the status panel's tooltip).
enum class DamageReason {
  None,
  WrongVersion,          ///< scenario version byte neither 17 nor 19
  InvalidDimension,      ///< map side not 32, 64, 96 or 128
  UnknownTileset,        ///< tileset code above 3
  NoPlayerSection,       ///< no "SIDE" tag anywhere in the scenario
  UnitSectionMissing,    ///< the file ends before the unit section's length field
  UnitSectionCutShort,   ///< the unit section runs past the end of the file
};

/// A short English sentence naming the failed check ("" for None).
std::string_view DamageReasonText(DamageReason reason);

/// A stable lower-case identifier for scripts ("none", "wrong-version", ...).
std::string_view DamageReasonId(DamageReason reason);

}  // namespace tarvik
