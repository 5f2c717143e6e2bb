/*
 * Turns the codes and numbers of a file's record into readable text. BuildInfoText puts the whole
 * window text together, using the name functions for tileset, colour and race; the date comes in
 * ready-made, and UnpackDosDateTime supplies the fields from which such a date can be formatted.
 */
#include "core/info_text.h"

#include <array>

#include "core/text_helpers.h"
#include "platform/native_path.h"

namespace tarvik {

std::optional<DosDateTime> UnpackDosDateTime(std::int32_t packed) {
  if (packed == -1) return std::nullopt;
  // Unsigned, so that the shifts bring in zeros: years from 2044 on set the top bit.
  const auto bits = static_cast<std::uint32_t>(packed);
  // Example: 0x24B173CA gives year 1980 + 18, month 5, day 17, and 14:30:20. Seconds are stored
  // halved, so odd ones cannot occur.
  const DosDateTime moment{static_cast<int>(1980 + (bits >> 25)), static_cast<int>((bits >> 21) & 15),
                           static_cast<int>((bits >> 16) & 31), static_cast<int>((bits >> 11) & 31),
                           static_cast<int>((bits >> 5) & 63), static_cast<int>(2 * (bits & 31))};
  static constexpr int kDaysInMonth[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (moment.year % 4 == 0 && moment.year % 100 != 0) || moment.year % 400 == 0;
  // The month is checked before it indexes the table. February has 29 days there, so the leap test
  // handles that day alone. The five bits of seconds can reach 62, hence their check.
  if (moment.month < 1 || moment.month > 12 || moment.day < 1 ||
      moment.day > kDaysInMonth[moment.month - 1] || (moment.month == 2 && moment.day == 29 && !leap) ||
      moment.hour > 23 || moment.minute > 59 || moment.second > 59)
    return std::nullopt;
  return moment;
}

std::string_view PlayerColourName(int slot) {
  static constexpr std::array<std::string_view, 8> kNames = {"Red",    "Blue",  "Green", "Violet",
                                                             "Orange", "Black", "White", "Yellow"};
  return slot >= 0 && slot < 8 ? kNames[slot] : "";
}

std::string_view RaceName(std::uint8_t race) {
  // Any code other than 0 and 1 counts as neutral.
  return race == 0 ? "Human" : race == 1 ? "Orc" : "Neutral";
}

std::string_view TilesetName(std::uint8_t tileset) {
  static constexpr std::array<std::string_view, 4> kNames = {"Forest", "Icelands", "Wastelands",
                                                             "Swamps"};
  return tileset < kNames.size() ? kNames[tileset] : "";
}

std::string BuildInfoText(const TUserFileInfo& info, const std::string& dateText) {
  std::string text;
  auto line = [&text](const std::string& content) { text += content + "\r"; };
  const std::string dimension = IntToText(info.Dimension);

  line("\t\t: " + info.Description);
  line("");
  line("Source      \t: " + info.FilePath);
  line("File size     \t: " + IntToText(info.FileSize) + " Bytes");
  line("Created     \t: " + dateText);
  line("");
  line("Map Dimension \t: " + dimension + "x" + dimension);
  // The number is shown beside the name, so an unknown code still tells something: 7 gives ",#7"
  // after an empty name.
  line("Map Tileset       \t: " + std::string(TilesetName(info.Tileset)) + ",#" + IntToText(info.Tileset));
  line("");
  line("Gold Mines\t: " + IntToText(info.GoldMines));
  line("Gold Total \t: " + IntToText(info.GoldTotal));
  line("");
  line("Oil Patches\t: " + IntToText(info.OilPatches));
  line("Oil Total \t: " + IntToText(info.OilTotal));
  line("");
  line("Player :\t\tRace :\tOwner :\t\tUnits :\tGold :\tOil :\tLumber :");
  line("");
  // Slots count from 0 but are shown from 1, so slot 0 reads "1 - Red". All eight get a line,
  // whatever their owner.
  for (int slot = 0; slot < 8; ++slot) {
    const TPlayerInfo& p = info.Players[slot];
    line(IntToText(slot + 1) + " - " + std::string(PlayerColourName(slot)) + "    \t" +
         std::string(RaceName(p.Race)) + "\t" + std::string(OwnerKindText(p.Owner)) + "   \t" +
         IntToText(p.Units) + "\t" + IntToText(p.Gold) + "\t" + IntToText(p.Oil) + "\t" +
         IntToText(p.Lumber));
  }
  return text;
}

std::string BaseNameOf(std::string_view path) {
  // The folders go first, so a dot in a folder's name cannot cut the path. Then "a.b.pud" gives
  // "a.b", and ".pud" gives an empty name.
  std::string name = platform::FileNameOf(path);
  const auto dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

}  // namespace tarvik
