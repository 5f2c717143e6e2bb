/*
 * Shortens a long path for the name label by cutting the end of its directory and keeping the file
 * name whole.
 */
#include "ui/Openpud/name_label_text.h"

#include <algorithm>

#include "platform/native_path.h"

namespace tarvik::ui {

QString NameLabelText(const QString& path) {
  const QString prefix = QStringLiteral("File Name : ");
  if (path.size() <= kLongestWholePath) return prefix + path;
  // Without a separator lastIndexOf gives -1, so the name starts at 0 and is the whole path.
  const qsizetype nameStart = path.lastIndexOf(QChar::fromLatin1(platform::kPathSeparator)) + 1;
  const QString name = path.mid(nameStart);
  // A name of 12 characters leaves 23 for the directory; with the 5 of " ... " that makes 40.
  const qsizetype directoryKept = std::max<qsizetype>(0, 35 - name.size());
  return prefix + path.left(std::min(directoryKept, nameStart)) + QStringLiteral(" ... ") + name;
}

}  // namespace tarvik::ui
