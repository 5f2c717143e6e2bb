#include "core/windows1252.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

TEST(Windows1252Test, DecodesTheBytesWhereItDiffersFromLatin1) {
  EXPECT_EQ(Windows1252ToUtf8("Orc \x80 \x99 \xe9"), "Orc \u20ac \u2122 \u00e9");
  EXPECT_EQ(Windows1252ToUnicode(0x81), U'\u0081');  // undefined in the code page
  EXPECT_EQ(Windows1252ToUnicode('A'), U'A');
}

}  // namespace
}  // namespace tarvik
