/*
 * Stores the bevels, caption and alignment and paints them together in paintEvent; the setters
 * only schedule a repaint.
 */
#include "ui/controls/bevel_panel.h"

#include <QPainter>

namespace tarvik::ui {

BevelPanel::BevelPanel(QWidget* parent) : QWidget(parent) {
  // paintEvent draws no background of its own, so Qt has to fill it first.
  setAutoFillBackground(true);
  setFocusPolicy(Qt::NoFocus);
}

void BevelPanel::setBevels(BevelCut outer, BevelCut inner, int width) {
  outer_ = outer, inner_ = inner, bevelWidth_ = width;
  update();
}

void BevelPanel::setCaptionAlignment(Qt::Alignment alignment) {
  alignment_ = alignment;
  update();
}

void BevelPanel::setCaption(const QString& caption) {
  caption_ = caption;
  setAccessibleName(caption);
  update();
}

void BevelPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRect inside = PaintBevelEdge(painter, *this, rect(), outer_, bevelWidth_);
  // The inner bevel starts where the outer one ended: a 100 by 20 panel with both cut and width 1
  // leaves 96 by 16 for the caption, which is clipped to that.
  inside = PaintBevelEdge(painter, *this, inside, inner_, bevelWidth_);
  painter.setClipRect(inside);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(inside, static_cast<int>(alignment_ | Qt::AlignVCenter) | Qt::TextSingleLine,
                   caption_);
}

}  // namespace tarvik::ui
