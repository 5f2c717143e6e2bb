/*
 * Paints bevels as nested one-pixel rings and hands back the rectangle left inside, where a caller
 * can start its next bevel or its text.
 */
#include "ui/controls/bevel.h"

#include <QPainter>
#include <QPalette>

namespace tarvik::ui {

QRect PaintBevelEdge(QPainter& painter, const QWidget& widget, QRect rect, BevelCut cut, int width) {
  if (cut == BevelCut::None) return rect;
  const QColor light = widget.palette().color(QPalette::Light);
  const QColor dark = widget.palette().color(QPalette::Dark);
  const QColor& topLeft = cut == BevelCut::Lowered ? dark : light;
  const QColor& bottomRight = cut == BevelCut::Lowered ? light : dark;
  // A 10 by 10 rectangle with width 2 comes back as 6 by 6. The loop stops early once a side is
  // down to one pixel, so a 3 by 3 one gets a single ring however large the width.
  for (int ring = 0; ring < width && rect.width() > 1 && rect.height() > 1; ++ring) {
    // The top and left lines stop one pixel short, which leaves the two shared corners to the
    // bottom and right shade.
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width() - 1, 1), topLeft);
    painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height() - 1), topLeft);
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), bottomRight);
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), bottomRight);
    rect.adjust(1, 1, -1, -1);
  }
  return rect;
}

Bevel::Bevel(BevelCut cut, QWidget* parent) : QWidget(parent), cut_(cut) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
}

void Bevel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintBevelEdge(painter, *this, rect(), cut_, 1);
}

}  // namespace tarvik::ui
