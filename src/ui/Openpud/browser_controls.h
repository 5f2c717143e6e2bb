#pragma once

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QWidget;

namespace tarvik::platform {
class FileSystem;
}

namespace tarvik::ui {

class Bevel;
class BevelPanel;
class DirectoryListBox;
class DriveComboBox;
class FileListBox;
class FilterComboBox;
class ImageBox;
class TextLabel;

/// The controls of the browser window under the names the window was designed with. The
/// window owns them; everyone else borrows.
struct BrowserControls {
  DirectoryListBox* Dirbox = nullptr;
  DriveComboBox* Drivebox = nullptr;
  QLineEdit* Filnam = nullptr;
  FileListBox* Listbox = nullptr;
  FilterComboBox* Filterbox = nullptr;
  BevelPanel* Descript = nullptr;
  BevelPanel* Frame = nullptr;
  Bevel* Bevel1 = nullptr;
  ImageBox* Allmap = nullptr;
  ImageBox* Waitimg = nullptr;
  ImageBox* Coruptimg = nullptr;
  ImageBox* Terrmap = nullptr;
  ImageBox* unitmap = nullptr;
  TextLabel* Label1 = nullptr;
  QCheckBox* Dispunit = nullptr;
  QCheckBox* Dispterr = nullptr;
  BevelPanel* Era = nullptr;
  BevelPanel* Dims = nullptr;
  BevelPanel* Statpan = nullptr;
  QPushButton* Open = nullptr;
  QPushButton* More = nullptr;
  TextLabel* Namlab = nullptr;
  ImageBox* Logo = nullptr;
};

/// The popup menu of the file list and its items. It is attached to no control; the file
/// list's right button opens it, and the commands connect to the items' `triggered`.
struct BrowserPopupMenu {
  QMenu* PopupMenu1 = nullptr;
  QAction* Delete1 = nullptr;
  QAction* Rename1 = nullptr;
  QAction* Copy1 = nullptr;
  QAction* Move1 = nullptr;
  QAction* Attributes1 = nullptr;
  QAction* N1 = nullptr;  ///< the separator line
  QAction* Aboutm = nullptr;
};

/// Creates every control of the browser window on `window` at its designed place and
/// size, with its designed texts and settings, in the designed stacking order.
/// The file controls read `fileSystem`.
BrowserControls BuildBrowserControls(QWidget& window, platform::FileSystem& fileSystem);

/// Creates the file list's popup menu with its items, owned by `window`.
BrowserPopupMenu BuildBrowserPopupMenu(QWidget& window);

/// The keyboard order of the focusable controls, starting with the file list.
void SetBrowserTabOrder(const BrowserControls& controls);

}  // namespace tarvik::ui
