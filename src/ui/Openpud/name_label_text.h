#pragma once

#include <QString>

namespace tarvik::ui {

/// The longest path the name label shows whole, in characters.
inline constexpr int kLongestWholePath = 40;

/// The caption of the name label for `path`: "File Name : " and the path when it has at
/// most 40 characters. A longer path is shortened: with N the length of its file name,
/// the first 35 − N characters of its directory (none when N is 35 or more), " ... " and
/// the file name.
QString NameLabelText(const QString& path);

}  // namespace tarvik::ui
