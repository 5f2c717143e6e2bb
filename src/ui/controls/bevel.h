#pragma once

#include <QRect>
#include <QWidget>

class QPainter;

namespace tarvik::ui {

/// How a bevel cuts into its surface: a lowered one is dark at its top and left edges and
/// light at its bottom and right edges, a raised one the other way round.
enum class BevelCut { None, Lowered, Raised };

/// Paints a bevel `width` pixels wide just inside `rect`, in the palette's light and dark
/// shades of `widget`, and gives back the rectangle inside it.
QRect PaintBevelEdge(QPainter& painter, const QWidget& widget, QRect rect, BevelCut cut, int width);

/// A frame drawn on its parent's surface, one pixel wide (the classic bevel of shape
/// "box"). It holds nothing and takes no input.
class Bevel : public QWidget {
  Q_OBJECT

 public:
  explicit Bevel(BevelCut cut, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  BevelCut cut_;
};

}  // namespace tarvik::ui
