/*
 * Checks the measuring of one UTF-8 sequence and the validation of whole texts, with the same
 * cases serving both.
 */
#include <gtest/gtest.h>

#include "cli/utf8.h"

namespace tarvik::cli {
namespace {

struct Utf8Case {
  const char* name;
  std::string bytes;
  // 0 means that no valid sequence starts there.
  std::size_t firstLength;  ///< of the sequence at 0
};

class Utf8Test : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, MeasuresTheFirstSequence) {
  const Utf8Case& c = GetParam();
  EXPECT_EQ(Utf8SequenceLengthAt(c.bytes, 0), c.firstLength);
  // Works because each case holds a single sequence and none is empty: a length of 0 can never
  // equal the size.
  EXPECT_EQ(IsValidUtf8(c.bytes), c.firstLength == c.bytes.size());
}

// F4 90 80 80 would be U+110000, just past the last code point; ED A0 80 would be the surrogate
// U+D800; C0 AF is a slash in two bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Test,
    testing::Values(Utf8Case{"Ascii", "a", 1}, Utf8Case{"TwoBytes", "\xC3\xA9", 2},
                    Utf8Case{"ThreeBytes", "\xE2\x82\xAC", 3},
                    Utf8Case{"FourBytes", "\xF0\x9F\x97\xBA", 4},
                    Utf8Case{"LargestCodePoint", "\xF4\x8F\xBF\xBF", 4},
                    Utf8Case{"AboveLargestCodePoint", "\xF4\x90\x80\x80", 0},
                    Utf8Case{"Latin1Byte", "\xE9", 0},
                    Utf8Case{"StrayContinuation", "\x80", 0},
                    Utf8Case{"OverlongSlash", "\xC0\xAF", 0},
                    Utf8Case{"OverlongThreeBytes", "\xE0\x80\xAF", 0},
                    Utf8Case{"Surrogate", "\xED\xA0\x80", 0},
                    Utf8Case{"CutOff", "\xE2\x82", 0},
                    Utf8Case{"BrokenContinuation", "\xE2\x28\xA1", 0}),
    [](const auto& info) { return info.param.name; });

TEST(Utf8, ChecksEveryByteOfALongerText) {
  EXPECT_TRUE(IsValidUtf8("maps/caf\xC3\xA9.pud"));
  EXPECT_FALSE(IsValidUtf8("maps/caf\xE9.pud"));
  EXPECT_TRUE(IsValidUtf8(""));
}

}  // namespace
}  // namespace tarvik::cli
