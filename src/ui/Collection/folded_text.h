#pragma once

#include <QString>
#include <QStringView>

namespace tarvik::ui {

/// `text` as the search field compares it: case folded, accents and other combining marks
/// dropped, and the letters that carry their mark inside (ß, æ, ø, œ, ð, þ, ł, đ) written
/// out, so that "Élan", "elan" and "ELAN" match each other. Rows fold their texts once;
/// the typed text is folded once a keystroke.
QString FoldedForSearch(QStringView text);

}  // namespace tarvik::ui
