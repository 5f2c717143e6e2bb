#pragma once

#include <QObject>
#include <QPoint>

#include <functional>
#include <string>

#include "platform/desktop/shell_open.h"
#include "platform/file_system.h"

namespace tarvik::ui {

class TFilmForm;
class TOpenWar;

/// The browser's commands on the file selected in its file list: the keys of the list,
/// its popup menu, and the "Open" button. The keys and menu items start the file manager
/// in one of its modes or the zoom view; "Open" hands the file to the program the desktop
/// associates with its type. The commands change nothing in the browser themselves: the
/// file manager and the browser's next activation bring it up to date.
class BrowserCommands : public QObject {
  Q_OBJECT

 public:
  /// Hands a document to the desktop; tests put a stand-in in its place.
  using DocumentOpener = std::function<desktop::OpenResult(const std::string& path)>;

  /// Listens to `openWar`'s file list, popup menu and "Open" button; `zoomView` opens the
  /// zoom view of the shown minimap. "Open" hands over only a file that `fileSystem` holds.
  BrowserCommands(TOpenWar& openWar, TFilmForm& filmForm, platform::FileSystem& fileSystem,
                  std::function<void()> zoomView, DocumentOpener opener = desktop::OpenWithAssociatedProgram);

  void setDocumentOpener(DocumentOpener opener) { opener_ = std::move(opener); }

  /// Key-down on the file list, with the key (a Qt key code) and the modifiers held.
  void ff(int key, Qt::KeyboardModifiers modifiers);
  /// The character of a key press on the file list; true when the list must not see it.
  bool chkm(Qt::KeyboardModifiers modifiers) const;
  /// The right mouse button went down at `position` (pixels of the list's viewport).
  void film(QPoint position);

  // The popup menu's file items: each does what its key does with Ctrl held.
  void deletem();
  void renamem();
  void copym();
  void movem();
  void atribm();

  /// "Open": the associated program opens `FilePath`.
  void otevri();

  /// Shift, Ctrl and Alt as held at the last key-down that found its file; none at start.
  Qt::KeyboardModifiers LastShiftState() const { return lastShiftState_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TOpenWar& openWar_;
  TFilmForm& filmForm_;
  std::function<void()> zoomView_;
  platform::FileSystem& fileSystem_;
  DocumentOpener opener_;
  Qt::KeyboardModifiers lastShiftState_;
};

}  // namespace tarvik::ui
