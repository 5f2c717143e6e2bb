#pragma once

#include <QImage>
#include <QWidget>

namespace tarvik::ui {

/// An image control: a picture shown one to one at the top-left corner, which doubles as
/// a drawing surface (paint on `canvas()` with a QPainter, then `update()` or `repaint()`).
/// Its accessible name says what the picture shows; whoever changes the picture says so
/// with `setDescription`.
class ImageBox : public QWidget {
  Q_OBJECT

 public:
  /// An image of `size` whose surface starts white, as a fresh canvas does.
  explicit ImageBox(QSize size, QWidget* parent = nullptr);

  QImage& canvas() { return picture_; }
  const QImage& picture() const { return picture_; }

  /// Replaces the picture; with auto-size on, the control takes the picture's size.
  void setPicture(const QImage& picture);
  void setAutoSize(bool on);

  /// Covers the whole surface with `colour`.
  void fill(const QColor& colour);

  void setDescription(const QString& description) { setAccessibleName(description); }
  QString description() const { return accessibleName(); }

 signals:
  void clicked();
  void doubleClicked();
  /// The pointer moved to `position` (control pixels); only with mouse tracking on, or a
  /// button held.
  void mouseMoved(QPoint position);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QImage picture_;
  bool autoSize_ = false;
  bool pressed_ = false;
};

}  // namespace tarvik::ui
