// The zoom view: the minimap the browser shows, enlarged four times, with three labels
// under it that give the map column and row under the pointer and name what lies there.
#include <QPushButton>

#include "minimap/pointer_identification.h"
#include "ui/Abouttxt/about_form.h"
#include "ui/Abouttxt/zoom_picture.h"
#include "ui/controls/bevel.h"
#include "ui/controls/image_box.h"
#include "ui/controls/text_label.h"

namespace tarvik::ui {
namespace {

constexpr int kLabelTop = 538;
constexpr int kFirstLabelWidth = 100;

// A label at its left edge with its first caption, at the width the view starts with;
// later captions size it to their text.
void PlaceZoomLabel(TextLabel& label, int left, const QString& caption) {
  label.setText(caption);
  label.setGeometry(left, kLabelTop, kFirstLabelWidth, label.height());
  label.show();
}

}  // namespace

void Taboutform::fbshowbig() {
  if (!browser_) return;
  const std::optional<MinimapView> source = ZoomSourceFor(browser_->unitsTicked(), browser_->terrainTicked());
  if (source) showbig(browser_->minimapPicture(*source));
}

void Taboutform::showbig(const QImage& source) {
  if (!browser_) return;
  const TUserFileInfo& info = browser_->userFileInfo();
  if (!info.MapValid) return;

  ShowCentred(QSize(532, 560));
  setWindowTitle(QStringLiteral("Tarvik Zoom View"));
  bev_->setGeometry(8, 8, 517, 517);
  bev_->show();
  img1_->setGeometry(10, 10, kZoomViewSize, kZoomViewSize);
  img1_->show();
  img2_->hide();
  img3_->hide();
  PlaceZoomLabel(*lab1_, 10, QStringLiteral("X Position"));
  PlaceZoomLabel(*lab2_, 110, QStringLiteral("Y Position :"));
  PlaceZoomLabel(*lab3_, 210, QStringLiteral("Pointing on :"));
  exbut_->setGeometry(442, 532, 80, 25);
  exbut_->setText(QStringLiteral("Close"));
  exbut_->setFocus(Qt::OtherFocusReason);

  zoomSource_ = MinimapImageOf(source);
  zoomSide_ = info.Dimension;
  img1_->setPicture(EnlargedFourTimes(source));
  img1_->setDescription(QStringLiteral("Minimap enlarged four times"));
}

void Taboutform::movm(QPoint position) {
  const PointerReport report = IdentifyPointer(zoomSource_, zoomSide_, position.x(), position.y());
  lab1_->setText(QString::fromStdString(ColumnText(report)));
  lab2_->setText(QString::fromStdString(RowText(report)));
  lab3_->setText(QString::fromStdString(PointingText(report)));
}

}  // namespace tarvik::ui
