// Pure helpers of the platform layer: which paths reach the kernel, and the text form of
// `user.DOSATTRIB`.
#include <gtest/gtest.h>

#include <climits>

#include "platform/dos_attrib.h"
#include "platform/path_limits.h"

namespace tarvik::platform {
namespace {

TEST(IsUsablePathTest, LimitsOfTheKernel) {
  using namespace std::string_literals;
  const std::string longestName(NAME_MAX, 'n');
  // The components are single letters, so only the length of the whole path is at its limit and no
  // name is. PATH_MAX counts the final NUL, which leaves PATH_MAX - 1 characters.
  std::string longestPath = "/";
  while (longestPath.size() + 2 < PATH_MAX) longestPath += "d/";
  // With PATH_MAX 4096 the loop ends at 4095 and this adds nothing; an odd limit would leave one
  // character to fill.
  longestPath += std::string(PATH_MAX - 1 - longestPath.size(), 'f');
  ASSERT_EQ(longestPath.size(), PATH_MAX - 1u);

  EXPECT_TRUE(IsUsablePath("/"));
  EXPECT_TRUE(IsUsablePath("A.PUD"));
  EXPECT_TRUE(IsUsablePath("/maps//A.PUD/"));
  EXPECT_TRUE(IsUsablePath("/maps/" + longestName));
  EXPECT_TRUE(IsUsablePath(longestPath));

  EXPECT_FALSE(IsUsablePath(""));
  EXPECT_FALSE(IsUsablePath("/maps/" + longestName + "n"));
  EXPECT_FALSE(IsUsablePath(longestName + "n"));
  EXPECT_FALSE(IsUsablePath(longestPath + "f"));
  // The s suffix keeps what follows the NUL. The kernel would stop there and act on /maps/A.PUD,
  // another file than the one named.
  EXPECT_FALSE(IsUsablePath("/maps/A.PUD\0.BAK"s));
  EXPECT_FALSE(IsUsablePath("\0"s));
}

TEST(DosAttribTextTest, LenientReading) {
  using namespace std::string_literals;
  // The number ends at a NUL or at trailing white space, and nine digits do not fit 32 bits.
  // Nothing may stand before the 0x.
  const struct {
    std::string value;
    std::optional<std::uint32_t> word;
  } cases[] = {
      {"0x20\0"s, 0x20},         {"0x20"s, 0x20},           {"0xffffffff"s, 0xFFFFFFFF},
      {"0xAbC\0junk"s, 0xABC},   {"0x2 \r\n"s, 0x2},        {"0x"s, std::nullopt},
      {"0x123456789"s, std::nullopt}, {"0x2g"s, std::nullopt}, {" 0x2"s, std::nullopt},
      {"20"s, std::nullopt},     {"\0" "0x20"s, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseDosAttrib(c.value), c.word) << c.value;
}

TEST(DosAttribTextTest, WritesLowercaseHexAndANul) {
  EXPECT_EQ(FormatDosAttrib(0), std::string("0x0\0", 4));
  EXPECT_EQ(FormatDosAttrib(0x2F), std::string("0x2f\0", 5));
  EXPECT_EQ(ParseDosAttrib(FormatDosAttrib(0xFFFFFFFF)), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace tarvik::platform
