/*
 * Formats dates and times with the system's locale, asked for at each call, not with Qt's default
 * one.
 */
#include "platform/desktop/locale_formats.h"

#include <QLocale>

namespace tarvik::desktop {

QString ShortDateText(const QDate& date) {
  return QLocale::system().toString(date, QLocale::ShortFormat);
}

QString LongTimeText(const QTime& time) {
  return QLocale::system().toString(time, QLocale::LongFormat);
}

}  // namespace tarvik::desktop
