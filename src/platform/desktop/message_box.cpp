/*
 * Shows a modal message through one replaceable handler: the text is normalised first, then goes
 * to the installed handler or, where that is empty, to the real box.
 */
#include "platform/desktop/message_box.h"

#include <QApplication>
#include <QMessageBox>

#include <utility>

namespace tarvik::desktop {
namespace {

void ShowRealMessageBox(const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, QApplication::activeWindow());
  // Plain text: a file name holding "<" must not turn into markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

// Starts out empty, which selects the real box; returning a reference lets SetMessageBoxHandler
// swap the one shared value.
MessageBoxHandler& CurrentHandler() {
  static MessageBoxHandler handler;
  return handler;
}

}  // namespace

void ShowMessageBox(const QString& caption, const QString& text) {
  QString lines = text;
  // Each carriage return is replaced alone, so "\r\n" gives two line breaks.
  lines.replace(QChar(u'\r'), QChar(u'\n'));
  if (const MessageBoxHandler& handler = CurrentHandler())
    handler(caption, lines);
  else
    ShowRealMessageBox(caption, lines);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
  return std::exchange(CurrentHandler(), std::move(handler));
}

}  // namespace tarvik::desktop
