#pragma once

#include <QDate>
#include <QString>
#include <QTime>

namespace tarvik::desktop {

/// A date in the user's short date format.
QString ShortDateText(const QDate& date);

/// A time of day in the user's long time format.
QString LongTimeText(const QTime& time);

}  // namespace tarvik::desktop
