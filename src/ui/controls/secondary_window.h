#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>

class QScreen;
class QWidget;

namespace tarvik::ui {

/// Puts the frame of `window` at the centre of the free area of `screen`, or of the
/// primary screen when `screen` is null.
void CentreOnScreen(QWidget& window, const QScreen* screen);

/// How one of the program's secondary windows comes and goes in front of its owner, the
/// main window. `show` gives the window a fixed size, centres it on the owner's screen,
/// makes it transient for the owner (window managers keep it above and give it no
/// maximise) and disables the owner. However the window goes away (a button, a key, its
/// close box, a plain hide) the owner gets its input and the activation back. While the
/// window is up, a request to close the owner is refused and brings the window to the
/// front instead: the disabled owner is in the middle of that window's work.
class SecondaryWindow : public QObject {
  Q_OBJECT

 public:
  explicit SecondaryWindow(QWidget& window);

  /// The main window this one serves; none leaves the window on its own.
  void setOwner(QWidget* owner);
  QWidget* owner() const { return owner_; }

  /// Shows the window with a client area of `clientSize`, in front and active.
  void show(QSize clientSize);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void MakeTransientForOwner();
  void BringToFront();
  void GiveBackToOwner();

  QWidget& window_;
  QPointer<QWidget> owner_;
};

}  // namespace tarvik::ui
