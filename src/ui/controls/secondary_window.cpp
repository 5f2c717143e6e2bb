#include "ui/controls/secondary_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace tarvik::ui {

void CentreOnScreen(QWidget& window, const QScreen* screen) {
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect placed = window.frameGeometry();
  placed.moveCenter(screen->availableGeometry().center());
  window.move(placed.topLeft());
}

SecondaryWindow::SecondaryWindow(QWidget& window) : QObject(&window), window_(window) {
  window_.installEventFilter(this);
}

void SecondaryWindow::setOwner(QWidget* owner) {
  if (owner_) owner_->removeEventFilter(this);
  owner_ = owner;
  if (owner_) owner_->installEventFilter(this);
}

void SecondaryWindow::show(QSize clientSize) {
  window_.setFixedSize(clientSize);
  const QScreen* screen = owner_ ? owner_->screen() : nullptr;
  CentreOnScreen(window_, screen);
  MakeTransientForOwner();
  if (owner_) owner_->setEnabled(false);
  window_.show();
  // The frame's size is known only once the window is shown; centre the frame again.
  CentreOnScreen(window_, screen);
  window_.raise();
  window_.activateWindow();
}

bool SecondaryWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == owner_ && event->type() == QEvent::Close && window_.isVisible()) {
    event->ignore();
    BringToFront();
    return true;
  }
  // A hide of the window's own making; a minimised window (a spontaneous hide) is still up.
  if (watched == &window_ && event->type() == QEvent::Hide && !event->spontaneous()) GiveBackToOwner();
  return QObject::eventFilter(watched, event);
}

void SecondaryWindow::MakeTransientForOwner() {
  if (!owner_) return;
  window_.winId();  // the native window exists from here on
  if (QWindow* own = window_.windowHandle()) own->setTransientParent(owner_->window()->windowHandle());
}

void SecondaryWindow::BringToFront() {
  if (window_.isMinimized()) window_.showNormal();
  window_.raise();
  window_.activateWindow();
}

void SecondaryWindow::GiveBackToOwner() {
  if (!owner_) return;
  owner_->setEnabled(true);
  owner_->activateWindow();
}

}  // namespace tarvik::ui
