#include "ui/Fileman/separator_filter.h"

#include <utility>

namespace tarvik::ui {
namespace {

bool IsSeparator(QChar character) { return character == u'/' || character == u'\\'; }

}  // namespace

SeparatorFilter::SeparatorFilter(std::function<bool()> active, QObject* parent)
    : QValidator(parent), active_(std::move(active)) {}

// The edit takes the cleaned text in place of what was typed or pasted; the cursor keeps
// its place among the characters that stay.
QValidator::State SeparatorFilter::validate(QString& input, int& position) const {
  if (!active_ || !active_()) return Acceptable;
  QString kept;
  kept.reserve(input.size());
  int keptPosition = 0;
  for (qsizetype i = 0; i < input.size(); ++i) {
    if (IsSeparator(input[i])) continue;
    if (i < position) ++keptPosition;
    kept.append(input[i]);
  }
  input = kept;
  position = keptPosition;
  return Acceptable;
}

}  // namespace tarvik::ui
