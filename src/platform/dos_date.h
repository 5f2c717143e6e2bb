#pragma once

#include <cstdint>
#include <ctime>

namespace tarvik::platform {

/// Packs a moment as a DOS date and time in local time: the date in the high word (years
/// since 1980, month, day), the time in the low word (hours, minutes, seconds / 2).
/// Returns −1 when the moment lies outside 1980 to 2107 or cannot be converted.
std::int32_t PackDosDateTime(std::time_t moment);

/// Packs already broken-down local time fields; −1 outside what the form can hold.
std::int32_t PackDosDateTime(const std::tm& local);

}  // namespace tarvik::platform
