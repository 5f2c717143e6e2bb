/*
 * Packs local time into one 32-bit DOS word; the time_t form converts to local fields first and
 * hands them to the other.
 */
#include "platform/dos_date.h"

namespace tarvik::platform {

std::int32_t PackDosDateTime(const std::tm& local) {
  const int year = local.tm_year + 1900;
  // The year has seven bits, so 1980 + 127 = 2107 is the last that fits.
  if (year < 1980 || year > 2107) return -1;
  const std::uint32_t date = (static_cast<std::uint32_t>(year - 1980) << 9) |
                             (static_cast<std::uint32_t>(local.tm_mon + 1) << 5) |
                             static_cast<std::uint32_t>(local.tm_mday);
  // A leap second (tm_sec 60) still packs into the 5-bit field as 30.
  const std::uint32_t time = (static_cast<std::uint32_t>(local.tm_hour) << 11) |
                             (static_cast<std::uint32_t>(local.tm_min) << 5) |
                             static_cast<std::uint32_t>(local.tm_sec / 2);
  // From 2044 on the year sets the top bit and valid results are negative, so callers must compare
  // with −1 itself, not test the sign.
  return static_cast<std::int32_t>((date << 16) | time);
}

std::int32_t PackDosDateTime(std::time_t moment) {
  std::tm local{};
  if (localtime_r(&moment, &local) == nullptr) return -1;
  return PackDosDateTime(local);
}

}  // namespace tarvik::platform
