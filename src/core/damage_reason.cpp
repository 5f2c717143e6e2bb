/*
 * Maps each damage reason to its identifier and its sentence through one table, which both public
 * functions search with Find.
 */
#include "core/damage_reason.h"

namespace tarvik {
namespace {

struct ReasonTexts {
  DamageReason reason;
  std::string_view id;
  std::string_view text;
};

// None must stay first, because Find falls back on the first row. The order of the others does not
// matter.
constexpr ReasonTexts kReasons[] = {
    {DamageReason::None, "none", ""},
    {DamageReason::WrongVersion, "wrong-version", "The scenario's version is neither 1.1 nor 1.3."},
    {DamageReason::InvalidDimension, "invalid-dimension",
     "The map size is not 32, 64, 96 or 128 tiles."},
    {DamageReason::UnknownTileset, "unknown-tileset", "The terrain era is unknown."},
    {DamageReason::NoPlayerSection, "no-player-section",
     "The scenario has no player section (\"SIDE\")."},
    {DamageReason::UnitSectionMissing, "unit-section-missing",
     "The file ends before the unit section."},
    {DamageReason::UnitSectionCutShort, "unit-section-cut-short",
     "The unit section runs past the end of the file."},
};

const ReasonTexts& Find(DamageReason reason) {
  for (const auto& entry : kReasons)
    if (entry.reason == reason) return entry;
  // A reason without a row reads as "none" with an empty sentence, so a new enumerator needs its
  // row here.
  return kReasons[0];
}

}  // namespace

std::string_view DamageReasonText(DamageReason reason) { return Find(reason).text; }
std::string_view DamageReasonId(DamageReason reason) { return Find(reason).id; }

}  // namespace tarvik
