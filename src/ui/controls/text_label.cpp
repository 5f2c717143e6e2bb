/*
 * Splits text at carriage returns and draws it line by line, measuring it with the same line
 * height and tab distance so that an auto-sized label fits what is painted. Changes of text, tab
 * distance, font or auto-size go through fitToText, which leaves the size alone while auto-size is
 * off.
 */
#include "ui/controls/text_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <QTextOption>

#include <algorithm>

namespace tarvik::ui {
namespace {

// Empty pieces are kept: two returns in a row give a blank line, and an empty text still counts as
// one line high.
QStringList LinesOf(const QString& text) { return text.split(QChar(u'\r')); }

}  // namespace

TextLabel::TextLabel(const QString& text, QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setText(text);
}

void TextLabel::setText(const QString& text) {
  text_ = text;
  QString spoken = text;
  // replace() changes the string in place, so it works on a copy; text_ must keep its carriage
  // returns for LinesOf.
  setAccessibleName(spoken.replace(QChar(u'\r'), QChar(u'\n')));
  fitToText();
  update();
}

void TextLabel::setAutoSize(bool on) {
  autoSize_ = on;
  fitToText();
}

void TextLabel::setFillsBackground(bool on) {
  setAutoFillBackground(on);
  update();
}

void TextLabel::setTabStopDistance(int pixels) {
  tabStopDistance_ = pixels;
  fitToText();
  update();
}

int TextLabel::tabStopDistance() const {
  // The default is worked out at each call, so it follows a change of font.
  return tabStopDistance_ > 0 ? tabStopDistance_ : 8 * fontMetrics().averageCharWidth();
}

QSize TextLabel::textSize() const {
  const QFontMetrics metrics = fontMetrics();
  const QStringList lines = LinesOf(text_);
  int width = 0;
  for (const QString& line : lines)
    width = std::max(width, metrics.size(Qt::TextSingleLine | Qt::TextExpandTabs, line,
                                         tabStopDistance()).width());
  return {width, static_cast<int>(lines.size()) * metrics.height()};
}

void TextLabel::fitToText() {
  if (autoSize_) resize(textSize());
}

void TextLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  QTextOption option(Qt::AlignLeft | Qt::AlignTop);
  // textSize counts one row for each line, so a label narrower than its text must not wrap.
  option.setWrapMode(QTextOption::NoWrap);
  option.setTabStopDistance(tabStopDistance());
  const int lineHeight = fontMetrics().height();
  int top = 0;
  for (const QString& line : LinesOf(text_)) {
    painter.drawText(QRectF(0, top, width(), lineHeight), line, option);
    top += lineHeight;
  }
}

void TextLabel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) fitToText();
  QWidget::changeEvent(event);
}

}  // namespace tarvik::ui
