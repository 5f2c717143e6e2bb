#pragma once

#include <QImage>

namespace tarvik::ui::artwork {

/// The file manager's warning picture, 32 × 32 in the sixteen classic colours: a yellow
/// triangle with a black exclamation mark on the grey of the windows.
QImage WarningSign();

}  // namespace tarvik::ui::artwork
