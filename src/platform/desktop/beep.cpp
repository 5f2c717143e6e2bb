/*
 * Sends a beep to one process-wide handler, created empty on first use, or to QApplication::beep()
 * while that handler is empty.
 */
#include "platform/desktop/beep.h"

#include <QApplication>

#include <utility>

namespace tarvik::desktop {
namespace {

BeepHandler& CurrentHandler() {
  static BeepHandler handler;
  return handler;
}

}  // namespace

void Beep() {
  if (const BeepHandler& handler = CurrentHandler())
    handler();
  else
    QApplication::beep();
}

BeepHandler SetBeepHandler(BeepHandler handler) {
  return std::exchange(CurrentHandler(), std::move(handler));
}

}  // namespace tarvik::desktop
