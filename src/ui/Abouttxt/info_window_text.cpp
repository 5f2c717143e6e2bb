#include "ui/Abouttxt/info_window_text.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QStringList>
#include <QTime>

#include "core/info_text.h"
#include "core/windows1252.h"
#include "ui/controls/qt_conversions.h"

namespace tarvik::ui {
namespace {


// The lines of the text that end in a value of their own encoding: the description, the
// source path and the date.
constexpr int kDescriptionLine = 0;
constexpr int kSourceLine = 2;
constexpr int kCreatedLine = 4;

}  // namespace

QString CreatedDateText(std::int32_t fileDate, const QLocale& locale) {
  const std::optional<DosDateTime> moment = UnpackDosDateTime(fileDate);
  if (!moment) return QStringLiteral("unknown");
  QString text = locale.toString(QDate(moment->year, moment->month, moment->day), QLocale::ShortFormat);
  if (!moment->IsMidnight())
    text += QChar(u' ') + locale.toString(QTime(moment->hour, moment->minute, moment->second),
                                          QLocale::LongFormat);
  return text;
}

// The core writes the text as one byte string; the three values that are no plain text
// are left out of it and put in after decoding, so that a carriage return inside a
// description or a path cannot move a value onto another line.
QString InfoWindowText(const TUserFileInfo& info, const QString& dateText) {
  TUserFileInfo plain = info;
  plain.Description.clear();
  plain.FilePath.clear();
  QStringList lines = QString::fromLatin1(QByteArray::fromStdString(BuildInfoText(plain, ""))).split(QChar(u'\r'));
  lines[kDescriptionLine] += QString::fromStdString(Windows1252ToUtf8(info.Description));
  lines[kSourceLine] += ShownName(info.FilePath);
  lines[kCreatedLine] += dateText;
  return lines.join(QChar(u'\r'));
}

QString BaseNameText(const std::string& path) { return ShownName(BaseNameOf(path)); }

}  // namespace tarvik::ui
