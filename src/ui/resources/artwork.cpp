/*
 * Produces the program's icons and pictures at run time, from SVG resources or, for the logo, with
 * painter calls. The SVG pictures go through Rendered, which draws into a transparent square of
 * the wanted size, and are then wrapped as the icon, image or pixmap the caller needs. Nothing is
 * cached here, so each call draws again.
 */
#include "ui/resources/artwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QSvgRenderer>

namespace tarvik::ui::artwork {
namespace {

QImage Rendered(const QString& resource, int size) {
  QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so it must be cleared before the drawing is blended onto
  // it.
  picture.fill(Qt::transparent);
  QSvgRenderer renderer(resource);
  QPainter painter(&picture);
  renderer.render(&painter, QRectF(0, 0, size, size));
  return picture;
}

QIcon IconFrom(const QString& resource) {
  QIcon icon;
  // Each size is rendered from the vector source rather than scaled from one bitmap, which keeps
  // small icons sharp.
  for (int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(QPixmap::fromImage(Rendered(resource, size)));
  return icon;
}

}  // namespace

QIcon WindowIcon() { return IconFrom(QStringLiteral(":/artwork/tarvik.svg")); }

QIcon MapRollIcon() { return IconFrom(QStringLiteral(":/artwork/map_roll.svg")); }

QImage Emblem(int size) { return Rendered(QStringLiteral(":/artwork/tarvik.svg"), size); }

QImage Logo() {
  constexpr int kWidth = 120, kHeight = 20;
  QImage picture(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);

  // A navy plaque with a thin gold rim...
  QLinearGradient plaque(0, 0, 0, kHeight);
  plaque.setColorAt(0, QColor(40, 48, 128));
  plaque.setColorAt(1, QColor(8, 12, 64));
  painter.setPen(QPen(QColor(200, 160, 48), 1));
  painter.setBrush(plaque);
  // The pen is centred on the outline, so the half-pixel inset makes the rim fill whole pixels:
  // the sides run at 0.5 and 119.5 and cover columns 0 and 119.
  painter.drawRoundedRect(QRectF(0.5, 0.5, kWidth - 1, kHeight - 1), 4, 4);

  // ...a diamond at each end...
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(200, 160, 48));
  for (double x : {9.0, kWidth - 9.0}) {
    // The centres lie at x = 9 and x = 111, and y runs from 6 to 14 about the middle line at 10.
    const QPointF diamond[] = {{x, 6}, {x + 4, 10}, {x, 14}, {x - 4, 10}};
    painter.drawPolygon(diamond, 4);
  }

  // ...and the name in gold capitals between them.
  QFont face;
  // Qt substitutes another font when neither family is installed, so the name's width is not fixed
  // and is measured below.
  face.setFamilies({QStringLiteral("DejaVu Serif"), QStringLiteral("Liberation Serif")});
  face.setPixelSize(15);
  face.setBold(true);
  face.setLetterSpacing(QFont::AbsoluteSpacing, 3);
  QPainterPath name;
  name.addText(0, 0, face, QStringLiteral("TARVIK"));
  const QRectF bounds = name.boundingRect();
  // The text was added with its baseline at 0, so its top is negative and has to be subtracted.
  // Bounds with left 1, top -11, width 80 and height 11 move by 19 and 15.5, which puts the name
  // at 20 to 100 across and 4.5 to 15.5 down.
  name.translate((kWidth - bounds.width()) / 2 - bounds.left(),
                 (kHeight - bounds.height()) / 2 - bounds.top());
  // The path was moved, not the painter, so these coordinates are still those of the picture.
  QLinearGradient gold(0, 3, 0, 17);
  gold.setColorAt(0, QColor(255, 236, 150));
  gold.setColorAt(1, QColor(214, 150, 24));
  painter.setPen(QPen(QColor(60, 30, 0), 0.8));
  painter.setBrush(gold);
  painter.drawPath(name);
  return picture;
}

QImage Hourglass() { return Rendered(QStringLiteral(":/artwork/hourglass.svg"), 32); }

QImage CorruptedFile() { return Rendered(QStringLiteral(":/artwork/corrupted.svg"), 32); }

QPixmap FilePicture() { return QPixmap::fromImage(Rendered(QStringLiteral(":/artwork/file.svg"), 16)); }

QPixmap OpenFolderPicture() {
  return QPixmap::fromImage(Rendered(QStringLiteral(":/artwork/folder_open.svg"), 16));
}

QPixmap ClosedFolderPicture() {
  return QPixmap::fromImage(Rendered(QStringLiteral(":/artwork/folder_closed.svg"), 16));
}

}  // namespace tarvik::ui::artwork
