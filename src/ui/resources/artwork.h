#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace tarvik::ui::artwork {

/// The browser window's icon: a magnifying glass over a rolled-up map.
QIcon WindowIcon();
/// The smaller windows' icon: a rolled-up map.
QIcon MapRollIcon();
/// The browser's icon as a picture of `size` pixels square, on a transparent ground.
QImage Emblem(int size);
/// The logo, 120 × 20.
QImage Logo();
/// The wait picture, 32 × 32: an hourglass on the minimap's green.
QImage Hourglass();
/// The damaged-file picture, 32 × 32: a torn emblem on navy.
QImage CorruptedFile();
/// The file list's picture before each name, 16 × 16.
QPixmap FilePicture();
/// The directory list's pictures, 16 × 16.
QPixmap OpenFolderPicture();
QPixmap ClosedFolderPicture();

}  // namespace tarvik::ui::artwork
