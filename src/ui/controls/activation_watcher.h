#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace tarvik::ui {

/// Raises `activated` when the main window becomes the active window for the first time,
/// and each time it does so after one of the program's own secondary windows went away:
/// the moments at which the browser re-reads its file. Returning from a message box or
/// from another program does not count; a re-reading there would show the same warning
/// again and again.
class ActivationWatcher : public QObject {
  Q_OBJECT

 public:
  explicit ActivationWatcher(QWidget* mainWindow);

  /// A window of the program whose closing hands the activation back to the main window.
  void watchSecondaryWindow(QWidget* window);

 signals:
  void activated();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void secondaryWindowClosed();

  QPointer<QWidget> mainWindow_;
  std::vector<QPointer<QWidget>> secondaryWindows_;
  bool seenFirstActivation_ = false;
  bool returning_ = false;
};

}  // namespace tarvik::ui
