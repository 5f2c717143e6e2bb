/*
 * Compares the text report built from a TUserFileInfo line by line, then checks how a base name is
 * cut from a path and how packed DOS dates are unpacked. The inputs are filled in by hand, so no
 * file is read. The report is split at its carriage returns, and an index into the result counts
 * its lines from 0.
 */
#include "core/info_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "platform/dos_date.h"

namespace tarvik {
namespace {

// A line is stored only when its '\r' arrives, so text after the last one would be dropped; the
// check at the end reports that.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : text) {
    if (c == '\r') {
      lines.push_back(line);
      line.clear();
    } else {
      line.push_back(c);
    }
  }
  EXPECT_TRUE(line.empty()) << "the text ends with a carriage return";
  return lines;
}

TEST(InfoTextTest, TwentyFiveTabAlignedLines) {
  TUserFileInfo info;
  info.Description = "Swamp war";
  info.FilePath = "/maps/swamp war.pud";
  info.FileSize = 32768;
  info.Dimension = 96;
  info.Tileset = 3;
  info.GoldMines = 2;
  info.GoldTotal = 40000;
  // Index 1 is printed as player 2, and the values come out as Orc, Comp (A), 12, 70000, -1, 5.
  // Player 3 gets only a race, and the untouched players show what the defaults print: Human, Comp
  // (P) and zeros.
  info.Players[1] = {1, 1, 12, 70000, -1, 5};
  info.Players[2].Race = 2;

  const auto lines = Lines(BuildInfoText(info, "16/12/2026 10:11:12"));
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0], "\t\t: Swamp war");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "Source      \t: /maps/swamp war.pud");
  EXPECT_EQ(lines[3], "File size     \t: 32768 Bytes");
  EXPECT_EQ(lines[4], "Created     \t: 16/12/2026 10:11:12");
  EXPECT_EQ(lines[6], "Map Dimension \t: 96x96");
  EXPECT_EQ(lines[7], "Map Tileset       \t: Swamps,#3");
  EXPECT_EQ(lines[9], "Gold Mines\t: 2");
  EXPECT_EQ(lines[10], "Gold Total \t: 40000");
  EXPECT_EQ(lines[12], "Oil Patches\t: 0");
  EXPECT_EQ(lines[13], "Oil Total \t: 0");
  EXPECT_EQ(lines[15], "Player :\t\tRace :\tOwner :\t\tUnits :\tGold :\tOil :\tLumber :");
  EXPECT_EQ(lines[17], "1 - Red    \tHuman\tComp (P)   \t0\t0\t0\t0");
  EXPECT_EQ(lines[18], "2 - Blue    \tOrc\tComp (A)   \t12\t70000\t-1\t5");
  EXPECT_EQ(lines[19], "3 - Green    \tNeutral\tComp (P)   \t0\t0\t0\t0");
  EXPECT_EQ(lines[24], "8 - Yellow    \tHuman\tComp (P)   \t0\t0\t0\t0");
}

TEST(InfoTextTest, BaseNameIsCutBeforeTheLastDot) {
  EXPECT_EQ(BaseNameOf("/maps/MYMAP.PUD"), "MYMAP");
  EXPECT_EQ(BaseNameOf("/maps/MY.MAP.PUD"), "MY.MAP");
  EXPECT_EQ(BaseNameOf("/maps/NODOT"), "NODOT");
  EXPECT_EQ(BaseNameOf(""), "");
}

TEST(DosDateTimeTest, UnpacksWhatPackingMadeAndRejectsImpossibleFields) {
  std::tm local{};
  // tm_year counts from 1900 and tm_mon from 0, so 11 comes back as month 12. The second is even
  // because DOS time stores seconds in steps of two.
  local.tm_year = 2026 - 1900, local.tm_mon = 11, local.tm_mday = 16;
  local.tm_hour = 23, local.tm_min = 59, local.tm_sec = 58;
  const auto moment = UnpackDosDateTime(platform::PackDosDateTime(local));
  ASSERT_TRUE(moment);
  EXPECT_EQ(moment->year, 2026);
  EXPECT_EQ(moment->month, 12);
  EXPECT_EQ(moment->day, 16);
  EXPECT_EQ(moment->hour, 23);
  EXPECT_EQ(moment->minute, 59);
  EXPECT_EQ(moment->second, 58);
  EXPECT_FALSE(moment->IsMidnight());

  EXPECT_FALSE(UnpackDosDateTime(-1));
  EXPECT_FALSE(UnpackDosDateTime(0)) << "month 0, day 0";
  // Year 1980 + 46 = 2026, month 2, day 30: each field fits its bits, but February has no such
  // day.
  EXPECT_FALSE(UnpackDosDateTime(static_cast<std::int32_t>((46u << 25) | (2u << 21) | (30u << 16))));
}

}  // namespace
}  // namespace tarvik
