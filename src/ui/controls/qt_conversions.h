#pragma once

#include <QImage>
#include <QString>

#include <string_view>

#include "minimap/image.h"

namespace tarvik::ui {

/// A name or path of raw bytes as the windows show it: decoded as Qt decodes file names,
/// so that QFile::encodeName gives the same bytes back.
QString ShownName(std::string_view raw);

/// A minimap picture as a Qt image, pixel for pixel.
QImage ToQImage(const Image& picture);

}  // namespace tarvik::ui
