/*
 * Converts raw file names and minimap pictures to Qt types.
 */
#include "ui/controls/qt_conversions.h"

#include <QByteArray>
#include <QFile>

namespace tarvik::ui {

QString ShownName(std::string_view raw) {
  return QFile::decodeName(QByteArray(raw.data(), static_cast<qsizetype>(raw.size())));
}

QImage ToQImage(const Image& picture) {
  // The view borrows the picture's bytes, so the conversion below is what gives the result its own
  // copy. The explicit row length is needed because QImage otherwise expects rows padded to four
  // bytes.
  const QImage view(reinterpret_cast<const uchar*>(picture.Data()), picture.Width(), picture.Height(),
                    picture.Width() * 3, QImage::Format_RGB888);
  return view.convertToFormat(QImage::Format_RGB32);
}

}  // namespace tarvik::ui
