#include "ui/Abouttxt/classic_tab_stops.h"

#include <QFont>
#include <QFontMetricsF>

#include <array>
#include <cmath>

namespace tarvik::ui {
namespace {

// Occurrences in a thousand letters of English text, 'a' to 'z', then the blank.
constexpr std::array<int, 27> kLetterWeights = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6, 35, 20, 56,
                                                56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2, 166};

}  // namespace

int ClassicTabStopDistance(const QFont& font) {
  const QFontMetricsF metrics(font);
  double weighted = kLetterWeights[26] * metrics.horizontalAdvance(QChar(u' '));
  for (int letter = 0; letter < 26; ++letter)
    weighted += kLetterWeights[letter] * metrics.horizontalAdvance(QChar(u'a' + letter));
  const int averageWidth = static_cast<int>(std::lround(weighted / 1000));
  return 8 * (averageWidth > 0 ? averageWidth : 1);
}

}  // namespace tarvik::ui
