/*
 * Gives the application its grey, bevelled look from three parts: a drawing style, a palette and a
 * font. ApplyClassicLook puts them in place in that order, because QApplication::setStyle may
 * reset the palette. The window font and the list font come from one helper, so a change there
 * reaches both.
 */
#include "ui/window_style.h"

#include <QApplication>
#include <QStringList>
#include <QStyleFactory>

namespace tarvik::ui {
namespace {

// Liberation Sans and Arimo share Arial's metrics, which MS Sans Serif came close to.
QFont SansSerifAt11Pixels() {
  QFont font;
  // The families are tried from left to right, and the first one installed draws the text.
  font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                    QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
  font.setPixelSize(11);
  return font;
}

}  // namespace

QFont WindowFont() { return SansSerifAt11Pixels(); }

QFont ListFont() { return SansSerifAt11Pixels(); }

QPalette ClassicPalette() {
  const QColor silver(192, 192, 192);
  QPalette palette(silver);
  palette.setColor(QPalette::Window, silver);
  palette.setColor(QPalette::Button, silver);
  palette.setColor(QPalette::WindowText, Qt::black);
  palette.setColor(QPalette::ButtonText, Qt::black);
  palette.setColor(QPalette::Text, Qt::black);
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::Light, Qt::white);
  palette.setColor(QPalette::Midlight, QColor(223, 223, 223));
  palette.setColor(QPalette::Dark, QColor(128, 128, 128));
  palette.setColor(QPalette::Mid, QColor(160, 160, 160));
  palette.setColor(QPalette::Shadow, Qt::black);
  palette.setColor(QPalette::Highlight, QColor(0, 0, 128));
  palette.setColor(QPalette::HighlightedText, Qt::white);
  palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
  palette.setColor(QPalette::ToolTipText, Qt::black);
  // setColor without a group writes all three groups, so the disabled greys must follow the black
  // roles above or be overwritten.
  palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(128, 128, 128));
  palette.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
  return palette;
}

void ApplyClassicLook(QApplication& application) {
  // The factory returns null for a style it lacks, and the current style then stays. The
  // application owns the style it is given.
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) application.setStyle(fusion);
  application.setPalette(ClassicPalette());
  application.setFont(WindowFont());
}

}  // namespace tarvik::ui
