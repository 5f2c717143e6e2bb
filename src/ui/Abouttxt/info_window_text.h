#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>
#include <string>

#include "core/user_file_info.h"

namespace tarvik::ui {

/// The "Created" value of the information window: the date of a packed DOS date and time
/// in `locale`'s short date format, then, unless the time is exactly midnight, a blank
/// and the time in its long time format. "unknown" when the value names no moment (the
/// date query failed).
QString CreatedDateText(std::int32_t fileDate, const QLocale& locale);

/// The information window's text for the record, with `dateText` on the "Created" line.
/// Each piece is shown in its own encoding: the description as the game stores it
/// (Windows-1252), the path as the file system names it, the rest as plain text.
QString InfoWindowText(const TUserFileInfo& info, const QString& dateText);

/// A path's file name without its extension, as the file system names it.
QString BaseNameText(const std::string& path);

}  // namespace tarvik::ui
