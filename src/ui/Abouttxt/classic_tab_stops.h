#pragma once

class QFont;

namespace tarvik::ui {

/// How far apart the classic label puts its tab stops for `font`: eight average character
/// widths, the average measured as the classic fonts measured it, the advances of the
/// lowercase letters and the blank weighted by how often each occurs in English text.
/// Modern fonts report an average over all their glyphs instead, which is wider, and would
/// leave short captions of the information window ("Oil Total ", "Person   ") at the first
/// stop where their texts expect the second.
int ClassicTabStopDistance(const QFont& font);

}  // namespace tarvik::ui
