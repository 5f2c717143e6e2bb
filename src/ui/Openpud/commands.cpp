#include "ui/Openpud/commands.h"

#include <QAction>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>

#include "platform/desktop/message_box.h"
#include "platform/native_path.h"
#include "ui/Fileman/film_form.h"
#include "ui/Openpud/open_war.h"
#include "ui/controls/file_list_box.h"
#include "ui/controls/qt_conversions.h"
#include "ui/program_texts.h"

namespace tarvik::ui {
namespace {

constexpr Qt::KeyboardModifiers kShiftState = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

Qt::KeyboardModifiers ShiftStateOf(Qt::KeyboardModifiers modifiers) { return modifiers & kShiftState; }

bool ExactlyCtrl(Qt::KeyboardModifiers modifiers) { return ShiftStateOf(modifiers) == Qt::ControlModifier; }

// Qt codes the printable keys by their ASCII character; a Ctrl combination of one of them
// may come with a control character as its text, or with none.
bool MakesCharacter(const QKeyEvent& key) {
  return !key.text().isEmpty() || (key.key() >= Qt::Key_Space && key.key() <= Qt::Key_AsciiTilde);
}

}  // namespace

BrowserCommands::BrowserCommands(TOpenWar& openWar, TFilmForm& filmForm, platform::FileSystem& fileSystem,
                                 std::function<void()> zoomView, DocumentOpener opener)
    : openWar_(openWar),
      filmForm_(filmForm),
      zoomView_(std::move(zoomView)),
      fileSystem_(fileSystem),
      opener_(std::move(opener)) {
  const BrowserControls& c = openWar.controls();
  const BrowserPopupMenu& menu = openWar.popupMenu();
  c.Listbox->installEventFilter(this);
  connect(c.Listbox, &FileListBox::rightButtonPressed, this, &BrowserCommands::film);
  connect(menu.Delete1, &QAction::triggered, this, &BrowserCommands::deletem);
  connect(menu.Rename1, &QAction::triggered, this, &BrowserCommands::renamem);
  connect(menu.Copy1, &QAction::triggered, this, &BrowserCommands::copym);
  connect(menu.Move1, &QAction::triggered, this, &BrowserCommands::movem);
  connect(menu.Attributes1, &QAction::triggered, this, &BrowserCommands::atribm);
  // "About..." is the small window's own: it connects it together with the logo.
  connect(c.Open, &QPushButton::clicked, this, &BrowserCommands::otevri);
}

void BrowserCommands::ff(int key, Qt::KeyboardModifiers modifiers) {
  // The list's current file, not the last one read: after a change of folder the list has
  // none, while the record still names the old file.
  const std::string selectedPath = openWar_.controls().Listbox->currentFilePath();
  // A file that another program deleted or moved away is no file to act on.
  if (selectedPath.empty() || !fileSystem_.FileExists(selectedPath)) return;

  if (key == Qt::Key_Delete) filmForm_.Delete(selectedPath);
  if (key == Qt::Key_Return || key == Qt::Key_Enter) zoomView_();
  if (ExactlyCtrl(modifiers)) {
    switch (key) {
      case Qt::Key_C: filmForm_.CopyF(selectedPath); break;
      case Qt::Key_R: filmForm_.Rename(selectedPath); break;
      case Qt::Key_M: filmForm_.MoveF(selectedPath); break;
      case Qt::Key_A: filmForm_.Atrib(selectedPath); break;
      default: break;
    }
  }
  lastShiftState_ = ShiftStateOf(modifiers);
}

bool BrowserCommands::chkm(Qt::KeyboardModifiers modifiers) const { return ExactlyCtrl(modifiers); }

void BrowserCommands::film(QPoint position) {
  const FileListBox& list = *openWar_.controls().Listbox;
  openWar_.popupMenu().PopupMenu1->popup(list.viewport()->mapToGlobal(position));
}

void BrowserCommands::deletem() { ff(Qt::Key_Delete, Qt::ControlModifier); }
void BrowserCommands::renamem() { ff(Qt::Key_R, Qt::ControlModifier); }
void BrowserCommands::copym() { ff(Qt::Key_C, Qt::ControlModifier); }
void BrowserCommands::movem() { ff(Qt::Key_M, Qt::ControlModifier); }
void BrowserCommands::atribm() { ff(Qt::Key_A, Qt::ControlModifier); }

void BrowserCommands::otevri() {
  const std::string& path = openWar_.userFileInfo().FilePath;
  if (path.empty()) return;
  if (opener_(path) != desktop::OpenResult::NoAssociatedApplication) return;
  desktop::ShowMessageBox(kWarningCaption,
                          QStringLiteral("    No Associated Application      \r\r            for Extension ") +
                              ShownName(platform::ExtensionOf(path)));
}

bool BrowserCommands::eventFilter(QObject* watched, QEvent* event) {
  if (watched != openWar_.controls().Listbox || event->type() != QEvent::KeyPress)
    return QObject::eventFilter(watched, event);
  const auto& key = static_cast<const QKeyEvent&>(*event);
  ff(key.key(), key.modifiers());
  // Every key goes on to the list for its navigation and its search by first letter,
  // except a Ctrl combination that makes a character: the list has nothing to do with
  // it, and Qt's list would put the file name on the clipboard for Ctrl+C. The keystroke's
  // own modifiers decide, so that a Ctrl command remembered from earlier cannot swallow
  // the letters typed to find a file.
  return chkm(key.modifiers()) && MakesCharacter(key);
}

}  // namespace tarvik::ui
