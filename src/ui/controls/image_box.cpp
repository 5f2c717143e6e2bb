/*
 * Keeps one RGB32 picture, paints it unscaled and turns mouse events into click, double-click and
 * move signals. The setters and outside painters change the same picture_, which paintEvent copies
 * to the screen.
 */
#include "ui/controls/image_box.h"

#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace tarvik::ui {

ImageBox::ImageBox(QSize size, QWidget* parent)
    : QWidget(parent), picture_(size, QImage::Format_RGB32) {
  picture_.fill(Qt::white);
  resize(size);
  setFocusPolicy(Qt::NoFocus);
  // paintEvent fills the whole exposed area itself, so Qt need not erase it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ImageBox::setPicture(const QImage& picture) {
  picture_ = picture.convertToFormat(QImage::Format_RGB32);
  if (autoSize_) resize(picture_.size());
  update();
}

void ImageBox::setAutoSize(bool on) {
  autoSize_ = on;
  if (autoSize_) resize(picture_.size());
}

void ImageBox::fill(const QColor& colour) {
  picture_.fill(colour);
  update();
}

void ImageBox::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // What the picture does not cover shows the parent's surface, as a transparent image does.
  painter.fillRect(event->rect(), palette().color(QPalette::Window));
  painter.drawImage(QPoint(0, 0), picture_);
}

void ImageBox::mousePressEvent(QMouseEvent* event) {
  // Pressing another button while the left one is held clears the flag, so that left release gives
  // no click.
  pressed_ = event->button() == Qt::LeftButton;
}

void ImageBox::mouseReleaseEvent(QMouseEvent* event) {
  const bool wasPressed = std::exchange(pressed_, false);
  if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit clicked();
}

// Qt sends this in place of the second press, so pressed_ stays false and the second release emits
// no further clicked.
void ImageBox::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit doubleClicked();
}

void ImageBox::mouseMoveEvent(QMouseEvent* event) {
  emit mouseMoved(event->position().toPoint());
}

}  // namespace tarvik::ui
