/*
 * Looks owner codes up in a fixed table; code 8 and any larger code share its last entry.
 */
#include "core/user_file_info.h"

namespace tarvik {

std::string_view OwnerKindText(TOwnerKind owner) {
  static constexpr std::string_view kTexts[] = {
      "Comp (P)", "Comp (A)", "Comp (P)", "Nobody", "Comp (A)",
      "Person",   "Rescue (P)", "Rescue (A)", "Unknown",
  };
  return owner < std::size(kTexts) ? kTexts[owner] : kTexts[8];
}

}  // namespace tarvik
