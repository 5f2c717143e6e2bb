#pragma once

#include <QString>
#include <QWidget>

#include "ui/controls/bevel.h"

namespace tarvik::ui {

/// A panel: a silver surface with an outer and an inner bevel and a one-line caption
/// painted inside them. It may hold other controls. The painted caption is also its
/// accessible name, so what the panel says reaches screen readers too.
class BevelPanel : public QWidget {
  Q_OBJECT

 public:
  explicit BevelPanel(QWidget* parent = nullptr);

  void setBevels(BevelCut outer, BevelCut inner, int width);
  void setCaptionAlignment(Qt::Alignment alignment);

  void setCaption(const QString& caption);
  const QString& caption() const { return caption_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
  Qt::Alignment alignment_ = Qt::AlignHCenter;
  BevelCut outer_ = BevelCut::Raised;
  BevelCut inner_ = BevelCut::None;
  int bevelWidth_ = 1;
};

}  // namespace tarvik::ui
