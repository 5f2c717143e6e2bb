#pragma once

#include <QString>

#include <functional>

namespace tarvik::desktop {

/// Shows what a warning or error box shows. The real one is a modal QMessageBox; tests put
/// a recorder in its place so that nothing blocks.
using MessageBoxHandler = std::function<void(const QString& caption, const QString& text)>;

/// The application's modal message box: the caption, the text with every carriage return
/// as a line break, one OK button, no icon. Returns when the user has closed it.
void ShowMessageBox(const QString& caption, const QString& text);

/// Puts `handler` in place of the real box and gives back the one it replaces. An empty
/// handler brings the real box back.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

/// Replaces the message box for as long as it lives.
class ScopedMessageBoxHandler {
 public:
  explicit ScopedMessageBoxHandler(MessageBoxHandler handler)
      : previous_(SetMessageBoxHandler(std::move(handler))) {}
  ~ScopedMessageBoxHandler() { SetMessageBoxHandler(std::move(previous_)); }
  ScopedMessageBoxHandler(const ScopedMessageBoxHandler&) = delete;
  ScopedMessageBoxHandler& operator=(const ScopedMessageBoxHandler&) = delete;

 private:
  MessageBoxHandler previous_;
};

}  // namespace tarvik::desktop
