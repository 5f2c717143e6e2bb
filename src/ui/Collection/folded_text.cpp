/*
 * Decomposes the text and folds its case in one step, then walks the result once, dropping marks
 * and replacing the letters that a small table spells out.
 */
#include "ui/Collection/folded_text.h"

namespace tarvik::ui {
namespace {

// Letters that Unicode does not decompose into a base letter and a mark.
QStringView SpelledOut(char16_t letter) {
  switch (letter) {
    case u'ß': return u"ss";
    case u'æ': return u"ae";
    case u'ø': return u"o";
    case u'œ': return u"oe";
    case u'ð': return u"d";
    case u'þ': return u"th";
    case u'ł': return u"l";
    case u'đ': return u"d";
    case u'ı': return u"i";
    // An empty view tells the caller to keep the letter as it is.
    default: return {};
  }
}

}  // namespace

QString FoldedForSearch(QStringView text) {
  // The case is folded before the lookup because the table lists small letters only: "Øl" becomes
  // "øl" here, then "ol" in the loop.
  const QString decomposed = text.toString().normalized(QString::NormalizationForm_KD).toCaseFolded();
  QString folded;
  folded.reserve(decomposed.size());
  for (const QChar c : decomposed) {
    const QChar::Category category = c.category();
    if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
        category == QChar::Mark_Enclosing)
      continue;
    const QStringView spelled = SpelledOut(c.unicode());
    if (spelled.isEmpty()) folded.append(c);
    else folded.append(spelled);
  }
  return folded;
}

}  // namespace tarvik::ui
