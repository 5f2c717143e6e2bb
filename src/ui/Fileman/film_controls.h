#pragma once

#include "ui/Fileman/film_request.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tarvik::platform {
class FileSystem;
}

namespace tarvik::ui {

class DirectoryListBox;
class DriveComboBox;
class ImageBox;
class TextLabel;

/// The dialog's controls under the names it was designed with. All five modes share them;
/// each mode shows, hides, moves and fills them.
struct FilmControls {
  ImageBox* img = nullptr;
  TextLabel* msg = nullptr;
  QPushButton* okbut = nullptr;
  QPushButton* cancbut = nullptr;
  QLineEdit* namedit = nullptr;
  DirectoryListBox* dirbox = nullptr;
  DriveComboBox* dribox = nullptr;
  QPushButton* spbut = nullptr;
  QCheckBox* hd = nullptr;
  QCheckBox* ro = nullptr;
  QCheckBox* sy = nullptr;
  QCheckBox* ar = nullptr;
};

/// Creates the controls on `form` at their designed places, in the designed order (later
/// ones lie over earlier ones) and keyboard order.
/// The directory list reads `fileSystem`.
FilmControls BuildFilmControls(QWidget& form, platform::FileSystem& fileSystem);

/// The base layout that every entry operation restores first (`setcomps`).
void RestoreBaseLayout(const FilmControls& c);

/// Shows, hides and moves the controls for `mode`; gives the client height the mode asks
/// for and the control that takes the focus (nullptr: none named).
struct ModePlacement {
  int clientHeight = 0;
  QWidget* focus = nullptr;
};
ModePlacement ApplyModeLayout(const FilmControls& c, FilmMode mode);

/// The layout after the Special button: a name, a directory and a drive; gives the client
/// height.
int ApplyExtendedLayout(const FilmControls& c);

}  // namespace tarvik::ui
