#include "ui/Openpud/minimap_frame.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include "ui/controls/bevel_panel.h"
#include "ui/controls/image_box.h"
#include "ui/controls/qt_conversions.h"

namespace tarvik::ui {
namespace {

const QColor kPlaceholderBlue(0, 0, 255);
const QColor kWaitGreen(0, 128, 0);
const QColor kNavy(0, 0, 128);
const QRect kWholeImage(0, 0, 128, 128);

/// The busy cursor for the whole application while it lives.
class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

// The designed 16 points, made smaller where the installed face runs wider than the
// original one: the words must stay inside the image, as centred as they were designed.
QFont PlaceholderFont(QFont face) {
  // Leaves 11 pixels free on either side, 106 in all; ShowPlaceholder starts the text at x = 11 to
  // match.
  constexpr int kWidestText = 128 - 2 * 11;
  const QString text = QStringLiteral("File Minimap");
  face.setPointSize(16);
  // The point size is turned into the pixels of the face really used, and the loop steps down from
  // there. It stops at 8 pixels even if the text is still too wide.
  int pixels = QFontInfo(face).pixelSize();
  while (pixels > 8 && QFontMetrics(face).horizontalAdvance(text) > kWidestText) face.setPixelSize(--pixels);
  return face;
}

// Changes only the canvas, so the caller must ask for the repaint. The painter ends on return,
// which lets the caller open its own on the same canvas; two at once are not allowed.
void FillWhole(ImageBox& image, const QColor& colour) {
  QPainter painter(&image.canvas());
  painter.fillRect(kWholeImage, colour);
}

}  // namespace

MinimapFrame::MinimapFrame(const BrowserControls& controls, TUserFileInfo& info)
    : c_(controls), info_(info) {}

void MinimapFrame::ShowPlaceholder() {
  FillWhole(*c_.Allmap, kPlaceholderBlue);
  {
    QPainter painter(&c_.Allmap->canvas());
    painter.setFont(PlaceholderFont(c_.Allmap->font()));
    painter.setPen(Qt::white);
    painter.drawText(QRect(11, 52, 128 - 11, 128 - 52), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("File Minimap"));
  }
  c_.Allmap->setDescription(QStringLiteral("File Minimap"));
  c_.Allmap->update();
  c_.Waitimg->hide();
  c_.Coruptimg->hide();
  c_.Terrmap->hide();
  c_.unitmap->hide();
  c_.Allmap->show();
}

void MinimapFrame::PaintBlack() {
  FillWhole(*c_.Allmap, Qt::black);
  c_.Allmap->setDescription(QStringLiteral("Empty minimap"));
  c_.Allmap->update();
}

void MinimapFrame::HideMaps() {
  c_.Coruptimg->hide();
  c_.Allmap->hide();
  c_.unitmap->hide();
  c_.Terrmap->hide();
}

void MinimapFrame::ShowNotWarcraftFile() {
  c_.Allmap->show();
  FillWhole(*c_.Allmap, Qt::black);
  {
    QPainter painter(&c_.Allmap->canvas());
    // The lines below end at 128, one past the last pixel, so the thick strokes run into the
    // corners and are clipped there.
    painter.setPen(QPen(QColor(255, 0, 0), 10, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(0, 0, 128, 128);
    painter.drawLine(128, 0, 0, 128);
  }
  c_.Allmap->setDescription(QStringLiteral("Red cross: not a Warcraft II user file"));
  c_.Allmap->update();
  c_.Terrmap->hide();
  c_.unitmap->hide();
}

void MinimapFrame::ShowCorruptedFile() {
  c_.Allmap->show();
  FillWhole(*c_.Allmap, kNavy);
  c_.Allmap->setDescription(QStringLiteral("Damaged file"));
  c_.Allmap->update();
  c_.Coruptimg->show();
  c_.Terrmap->hide();
  c_.unitmap->hide();
}

void MinimapFrame::ShowMinimap(const TMinimapRequest& request) {
  // The drawing holds the only thread, so the wait state is painted before it starts.
  c_.Statpan->setCaption(QStringLiteral(" Status : Please wait , reading Map ..."));
  // Unlike update(), which waits for the event loop, repaint() draws at once; the loop does not
  // run again until the renderer is done.
  c_.Statpan->repaint();
  c_.Allmap->show();
  c_.Terrmap->hide();
  c_.unitmap->hide();
  c_.Allmap->fill(kWaitGreen);
  c_.Allmap->setDescription(QStringLiteral("Reading the map"));
  c_.Allmap->repaint();
  c_.Waitimg->show();
  c_.Waitimg->repaint();

  {
    const BusyCursor busy;
    // If the renderer throws, the images keep the pictures they had, MapPending stays as it was,
    // and leaving the block restores the cursor.
    const MinimapPictures pictures = renderer_(request, info_);
    c_.Allmap->setPicture(ToQImage(pictures.Combined));
    c_.Allmap->setDescription(QStringLiteral("Minimap: units over terrain"));
    c_.Terrmap->setPicture(ToQImage(pictures.Terrain));
    c_.Terrmap->setDescription(QStringLiteral("Minimap: terrain"));
    c_.unitmap->setPicture(ToQImage(pictures.Units));
    c_.unitmap->setDescription(QStringLiteral("Minimap: units"));
  }

  ApplyDisplayChoice();
  c_.Waitimg->hide();
  // Comes last, when all three images hold pictures of the same request; from here on unitchg may
  // switch between them.
  info_.MapPending = false;
}

// A click that is passed over is not lost: ShowMinimap reads the check boxes itself when its
// drawing is done.
void MinimapFrame::unitchg() {
  if (info_.MapPending) return;
  ApplyDisplayChoice();
  c_.Frame->window()->repaint();
}

// Shows at most one image: the combined one for both boxes, the single one for one box. With
// neither checked the signs go too, so nothing covers the empty frame.
void MinimapFrame::ApplyDisplayChoice() {
  const bool units = c_.Dispunit->isChecked();
  const bool terrain = c_.Dispterr->isChecked();
  c_.Allmap->setVisible(units && terrain);
  c_.unitmap->setVisible(units && !terrain);
  c_.Terrmap->setVisible(!units && terrain);
  if (!units && !terrain) {
    c_.Waitimg->hide();
    c_.Coruptimg->hide();
  }
}

}  // namespace tarvik::ui
