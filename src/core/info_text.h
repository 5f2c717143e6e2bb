#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/user_file_info.h"

namespace tarvik {

/// A last-write date unpacked from its DOS form.
struct DosDateTime {
  int year, month, day, hour, minute, second;
  bool IsMidnight() const { return hour == 0 && minute == 0 && second == 0; }
};

/// Unpacks a packed DOS date and time; no value for −1 or fields that name no real
/// moment (month 0, day 31 of February, hour 25, ...).
std::optional<DosDateTime> UnpackDosDateTime(std::int32_t packed);

/// The colour of player slot 0..7 ("Red" ... "Yellow").
std::string_view PlayerColourName(int slot);

/// "Human", "Orc" or "Neutral".
std::string_view RaceName(std::uint8_t race);

/// "Forest", "Icelands", "Wastelands", "Swamps"; "" for other codes.
std::string_view TilesetName(std::uint8_t tileset);

/// The text of the additional-information window: 25 lines, each ended by a carriage
/// return, with tabs that line values up. `dateText` is the file's date in the user's
/// formats (the window knows the locale).
std::string BuildInfoText(const TUserFileInfo& info, const std::string& dateText);

/// The file name of `path` without its directory and cut before its last dot.
std::string BaseNameOf(std::string_view path);

}  // namespace tarvik
