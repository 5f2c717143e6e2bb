/*
 * Filters the events of the main window and of the watched secondary windows. Hiding a secondary
 * window sets returning_ and asks for the main window to be activated; the WindowActivate event
 * that follows uses the flag up and raises activated. After the first activation, one that finds
 * the flag down passes silently.
 */
#include "ui/controls/activation_watcher.h"

#include <QApplication>
#include <QEvent>

namespace tarvik::ui {

ActivationWatcher::ActivationWatcher(QWidget* mainWindow)
    : QObject(mainWindow), mainWindow_(mainWindow) {
  mainWindow->installEventFilter(this);
}

void ActivationWatcher::watchSecondaryWindow(QWidget* window) {
  secondaryWindows_.emplace_back(window);
  window->installEventFilter(this);
}

bool ActivationWatcher::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mainWindow_ && event->type() == QEvent::WindowActivate) {
    if (!seenFirstActivation_ || returning_) {
      seenFirstActivation_ = true;
      returning_ = false;
      emit activated();
    }
  } else if (event->type() == QEvent::Hide && watched != mainWindow_ && watched->isWidgetType() &&
             static_cast<QWidget*>(watched)->isWindow()) {
    secondaryWindowClosed();
  }
  return QObject::eventFilter(watched, event);
}

void ActivationWatcher::secondaryWindowClosed() {
  if (!mainWindow_) return;
  returning_ = true;
  if (QApplication::activeWindow() == mainWindow_) {
    // Already active (the closed window never took the activation): nothing will arrive.
    // Run once the closing has finished, not inside it.
    QMetaObject::invokeMethod(
        this,
        [this] {
          // A WindowActivate that came in between may have used the flag up, and two windows
          // hidden together can queue two calls; this test keeps either case to one signal.
          if (!returning_) return;
          returning_ = false;
          emit activated();
        },
        Qt::QueuedConnection);
    return;
  }
  mainWindow_->activateWindow();
}

}  // namespace tarvik::ui
