#pragma once

#include <QString>

namespace tarvik::ui {

/// The About box's first text: the program's name and version, then what it is.
QString AboutVersionText();

/// The About box's second text: where the README of the installed program lies.
QString AboutUsageText();

}  // namespace tarvik::ui
