#pragma once

#include <QFont>
#include <QPalette>

class QApplication;

namespace tarvik::ui {

/// The face of every window at the designed size: the nearest installed faces to
/// MS Sans Serif 8 point, 11 pixels high.
QFont WindowFont();

/// The file list's face: the nearest installed faces to Arial 8 point, 11 pixels high.
QFont ListFont();

/// Silver surfaces, black text, white fields and a navy highlight, with the light and dark
/// shades that bevels are drawn in.
QPalette ClassicPalette();

/// Puts the program's look on the whole application: Qt's Fusion drawing (the same on
/// every desktop), the classic palette and the window font.
void ApplyClassicLook(QApplication& application);

}  // namespace tarvik::ui
