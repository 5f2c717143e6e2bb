#include "ui/resources/warning_sign.h"

#include <QPainter>
#include <QPolygon>

namespace tarvik::ui::artwork {

// Drawn pixel for pixel, without smoothing, as a sixteen-colour picture would be.
QImage WarningSign() {
  const QColor grey(192, 192, 192), darkGrey(128, 128, 128), yellow(255, 255, 0);
  QImage picture(32, 32, QImage::Format_RGB32);
  picture.fill(grey);
  QPainter painter(&picture);

  const QPolygon triangle({QPoint(15, 1), QPoint(16, 1), QPoint(30, 28), QPoint(1, 28)});
  painter.setPen(Qt::NoPen);
  painter.setBrush(darkGrey);
  painter.drawPolygon(triangle.translated(1, 2));  // the shadow, down and to the right
  painter.setPen(Qt::black);
  painter.setBrush(yellow);
  painter.drawPolygon(triangle);

  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  painter.drawRect(14, 9, 4, 11);   // the bar of the mark...
  painter.drawRect(15, 20, 2, 1);   // ...narrowing at its foot
  painter.drawRect(14, 23, 4, 3);   // and its dot
  return picture;
}

}  // namespace tarvik::ui::artwork
