/*
 * Pins down the edge cases of three text helpers: the search for a tag in raw bytes, the writing
 * of integers and the shortening of paths for display.
 */
#include "core/text_helpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace tarvik {
namespace {

std::vector<std::byte> Bytes(std::string_view text) {
  std::vector<std::byte> bytes;
  for (const char c : text) bytes.push_back(static_cast<std::byte>(c));
  return bytes;
}

TEST(FindTagTest, FindsTheEarliestOccurrenceUpToTheLastFourBytes) {
  EXPECT_EQ(FindTag(Bytes("SIDE"), "SIDE"), 0);
  EXPECT_EQ(FindTag(Bytes("xxSIDEySIDE"), "SIDE"), 2);
  EXPECT_EQ(FindTag(Bytes("xxxxxxSIDE"), "SIDE"), 6);
  EXPECT_EQ(FindTag(Bytes("xxxxxxSID"), "SIDE"), -1);
  EXPECT_EQ(FindTag(Bytes("side"), "SIDE"), -1);
  // The length 6 keeps the null byte in the string, and the search must go on past it.
  EXPECT_EQ(FindTag(Bytes(std::string("a\0SIDE", 6)), "SIDE"), 2);
}

TEST(IntToTextTest, WritesShortestDecimal) {
  EXPECT_EQ(IntToText(0), "0");
  EXPECT_EQ(IntToText(64), "64");
  EXPECT_EQ(IntToText(-7), "-7");
  EXPECT_EQ(IntToText(1234567), "1234567");
  // INT_MIN has no positive counterpart in int, so negating it first would overflow.
  EXPECT_EQ(IntToText(INT_MIN), "-2147483648");
}

TEST(ShortenPathTest, KeepsTheNameAndAsMuchOfTheDirectoryAsFits) {
  const std::string path = "/games/war2/maps/campaign/human/islands.pud";  // 43 characters
  EXPECT_EQ(ShortenPath(path, 43), path);
  // The name takes 11 characters and " ... " takes 5, which leaves 24 for the directory.
  EXPECT_EQ(ShortenPath(path, 40), "/games/war2/maps/campaig ... islands.pud");
  EXPECT_EQ(ShortenPath(path, 40).size(), 40u);
  EXPECT_EQ(ShortenPath(path, 37), "/games/war2/maps/camp ... islands.pud");
  const std::string longName = "/m/" + std::string(32, 'n') + ".pud";
  // The name is never cut: 36 + 5 = 41 characters exceed the limit of 37.
  EXPECT_EQ(ShortenPath(longName, 37), " ... " + std::string(32, 'n') + ".pud");
}

}  // namespace
}  // namespace tarvik
