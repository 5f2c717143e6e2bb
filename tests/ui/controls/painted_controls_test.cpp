// The controls that paint themselves: panel, bevel, label and image. What they paint must
// also reach a screen reader.
#include <QAccessible>
#include <QFontMetrics>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "ui/controls/bevel.h"
#include "ui/controls/bevel_panel.h"
#include "ui/controls/image_box.h"
#include "ui/controls/text_label.h"

namespace tarvik::ui {
namespace {

// Grabs each control into an image and compares single pixels with fixed colours, then asks Qt's
// accessibility interface for the role and name a screen reader would get. grab() also renders a
// widget that was never shown, so the painting tests open no window; the click test does show its
// control and waits for exposure. Pixel positions are exact and assume one image pixel per widget
// unit.
const QColor kShadow(128, 128, 128);
const QColor kHighlight(255, 255, 255);

// Qt keeps ownership of the interface it returns, so the helpers read from it and delete nothing.
QAccessible::Role RoleOf(QWidget& widget) {
  return QAccessible::queryAccessibleInterface(&widget)->role();
}

QString NameOf(QWidget& widget) {
  return QAccessible::queryAccessibleInterface(&widget)->text(QAccessible::Name);
}

// Text is drawn smoothed: its darkest pixels are nearly, not always exactly, black.
bool HasTextIn(const QImage& image, const QRect& area) {
  // QRect's right() and bottom() lie inside the rectangle, hence the <=. QRect(2, 2, 145, 19) is
  // scanned over x 2 to 146 and y 2 to 20.
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixelColor(x, y).lightness() < 64) return true;
  return false;
}

TEST(BevelPanel, ItsCaptionIsItsAccessibleNameAfterEveryChange) {
  BevelPanel panel;
  panel.setCaption(QStringLiteral(" Status : one"));
  EXPECT_EQ(NameOf(panel), QStringLiteral(" Status : one"));
  panel.setCaption(QStringLiteral(" Status : two"));
  EXPECT_EQ(NameOf(panel), QStringLiteral(" Status : two"));
  EXPECT_EQ(RoleOf(panel), QAccessible::StaticText);
}

// At 149 by 23 the last pixel is (148, 22). A bevel of 2 takes two pixels from each side and
// leaves 145 by 19 for the caption, which is the area searched for text.
TEST(BevelPanel, PaintsALoweredBevelAndItsCaption) {
  BevelPanel panel;
  panel.resize(149, 23);
  panel.setBevels(BevelCut::Lowered, BevelCut::None, 2);
  panel.setCaptionAlignment(Qt::AlignLeft);
  // This picture without a caption is the counter-check: it shows that the dark pixels found later
  // come from the text and not from the bevel.
  const QImage empty = panel.grab().toImage();
  EXPECT_EQ(empty.pixelColor(0, 0), kShadow);
  EXPECT_EQ(empty.pixelColor(1, 1), kShadow);
  EXPECT_EQ(empty.pixelColor(148, 22), kHighlight);
  EXPECT_EQ(empty.pixelColor(147, 21), kHighlight);
  EXPECT_FALSE(HasTextIn(empty, QRect(2, 2, 145, 19)));

  panel.setCaption(QStringLiteral(" Terrain :        Forest"));
  EXPECT_TRUE(HasTextIn(panel.grab().toImage(), QRect(2, 2, 145, 19)));
}

// The last index is 132. The top right corner (132, 0) belongs to the highlighted right edge,
// while the shadowed left edge still holds at y 131. Pixel (1, 1) shows that the frame is no
// thicker than one pixel.
TEST(Bevel, IsALoweredFrameOnePixelWide) {
  Bevel bevel(BevelCut::Lowered);
  bevel.resize(133, 133);
  const QImage picture = bevel.grab().toImage();
  EXPECT_EQ(picture.pixelColor(0, 0), kShadow);
  EXPECT_EQ(picture.pixelColor(0, 131), kShadow);
  EXPECT_EQ(picture.pixelColor(132, 132), kHighlight);
  EXPECT_EQ(picture.pixelColor(132, 0), kHighlight);
  EXPECT_NE(picture.pixelColor(1, 1), kShadow);
}

TEST(TextLabel, BreaksLinesAtCarriageReturnsAndSizesItselfToTheText) {
  TextLabel label;
  label.setText(QStringLiteral("short\rthe longest line\rmid"));
  const QFontMetrics metrics = label.fontMetrics();
  EXPECT_EQ(label.height(), 3 * metrics.height());
  EXPECT_EQ(label.width(), metrics.horizontalAdvance(QStringLiteral("the longest line")));
  EXPECT_EQ(NameOf(label), QStringLiteral("short\nthe longest line\nmid"));
  EXPECT_EQ(RoleOf(label), QAccessible::StaticText);
}

// With an average width of 7 a stop would be 56. "ab" ends before it, so the X starts at 56, just
// as it does after a lone tab.
TEST(TextLabel, ExpandsTabsToStopsEveryEightAverageCharacterWidths) {
  TextLabel label;
  const int stop = 8 * label.fontMetrics().averageCharWidth();
  const auto widthOf = [&](const char* text) {
    label.setText(QString::fromLatin1(text));
    return label.width();
  };
  const int plain = widthOf("X");
  EXPECT_EQ(widthOf("\tX") - plain, stop);
  EXPECT_EQ(widthOf("\t\tX") - plain, 2 * stop);
  EXPECT_EQ(widthOf("ab\tX") - plain, stop) << "a short run still ends at the first stop";
}

TEST(TextLabel, WithoutAutoSizeKeepsItsSize) {
  TextLabel label;
  label.setAutoSize(false);
  label.resize(316, 13);
  label.setText(QStringLiteral("File Name : a rather long text that would need more room than this"));
  EXPECT_EQ(label.size(), QSize(316, 13));
}

// The red pixel and its blue neighbour together rule out both scaling and an offset.
TEST(ImageBox, ShowsItsPictureOneToOneAndSaysWhatItShows) {
  ImageBox image(QSize(128, 128));
  image.fill(Qt::blue);
  image.canvas().setPixelColor(5, 7, Qt::red);
  image.setDescription(QStringLiteral("File Minimap"));
  const QImage shown = image.grab().toImage();
  EXPECT_EQ(shown.pixelColor(5, 7), QColor(Qt::red));
  EXPECT_EQ(shown.pixelColor(6, 7), QColor(Qt::blue));
  EXPECT_EQ(RoleOf(image), QAccessible::Graphic);
  EXPECT_EQ(NameOf(image), QStringLiteral("File Minimap"));
}

TEST(ImageBox, WithAutoSizeTakesThePicturesSize) {
  ImageBox image(QSize(10, 10));
  image.setAutoSize(true);
  // The pixels of this image are uninitialised; only its size matters here.
  image.setPicture(QImage(120, 20, QImage::Format_RGB32));
  EXPECT_EQ(image.size(), QSize(120, 20));
}

TEST(ImageBox, ReportsClicksAndDoubleClicks) {
  ImageBox image(QSize(120, 20));
  image.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&image));
  QSignalSpy clicks(&image, &ImageBox::clicked);
  QSignalSpy doubleClicks(&image, &ImageBox::doubleClicked);
  QTest::mouseClick(&image, Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseDClick(&image, Qt::LeftButton, {}, QPoint(10, 10));
  // A double click also sends ordinary presses and releases, so clicked has only a lower bound.
  EXPECT_GE(clicks.count(), 1);
  EXPECT_EQ(doubleClicks.count(), 1);
}

}  // namespace
}  // namespace tarvik::ui
