/*
 * Checks PackDosDateTime against moments written as UTC dates: both ends of the range 1980 to
 * 2107, an odd second, a leap day, and the moments just outside, which give 0xFFFFFFFF. ScopedUtc
 * pins the time zone while the table runs.
 */
#include "platform/dos_date.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace tarvik::platform {
namespace {

/// Local time is UTC for the life of the object.
class ScopedUtc {
 public:
  ScopedUtc() {
    // Copied, because setenv may invalidate the pointer getenv gave; an empty old_ records that TZ
    // was unset.
    if (const char* tz = std::getenv("TZ")) old_ = tz;
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }
  ~ScopedUtc() {
    if (old_)
      ::setenv("TZ", old_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  ScopedUtc(const ScopedUtc&) = delete;
  ScopedUtc& operator=(const ScopedUtc&) = delete;

 private:
  std::optional<std::string> old_;
};

std::time_t Utc(int year, int month, int day, int hour, int minute, int second) {
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  return ::timegm(&fields);
}

TEST(PackDosDateTimeTest, PacksTheRangeOfTheFormAndNothingElse) {
  const ScopedUtc utc;
  const struct {
    const char* moment;
    std::time_t time;
    // Date word above time word: 1999-06-15 gives 19<<9 | 6<<5 | 15 = 0x26CF, and 12:34:57 gives
    // 12<<11 | 34<<5 | 57/2 = 0x645C.
    std::uint32_t packed;
  } cases[] = {
      {"the first moment", Utc(1980, 1, 1, 0, 0, 0), 0x00210000},
      {"the last moment", Utc(2107, 12, 31, 23, 59, 58), 0xFF9FBF7D},
      {"the last second", Utc(2107, 12, 31, 23, 59, 59), 0xFF9FBF7D},
      {"an odd second halves down", Utc(1999, 6, 15, 12, 34, 57), 0x26CF645C},
      {"a leap day", Utc(2000, 2, 29, 8, 0, 0), 0x285D4000},
      {"a second before 1980", Utc(1979, 12, 31, 23, 59, 59), 0xFFFFFFFF},
      {"the first moment of 2108", Utc(2108, 1, 1, 0, 0, 0), 0xFFFFFFFF},
  };
  for (const auto& c : cases)
    EXPECT_EQ(static_cast<std::uint32_t>(PackDosDateTime(c.time)), c.packed) << c.moment;
}

}  // namespace
}  // namespace tarvik::platform
