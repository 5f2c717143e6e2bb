/*
 * Plays sequences of clicks, keys and commands on the program's real windows over a file system in
 * memory, and after each step compares what the windows show with a reading made apart from them.
 * FirstIncoherence starts a fresh Run and calls Play for each step: Perform sends the input,
 * Settle lets the events run out, and Check and CheckWhatOpened return the first mismatch as text,
 * where an empty string means none. RandomSequence makes the steps from a seed, Shortened cuts a
 * failing sequence down by replaying parts of it, and Describe writes it as C++ source.
 */
#include "browser_invariant.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <map>
#include <random>
#include <sstream>
#include <utility>

#include "core/damage_reason.h"
#include "core/user_file_reader.h"
#include "core/windows1252.h"
#include "minimap/renderer.h"
#include "samples/map_builder.h"
#include "ui/Abouttxt/about_form.h"
#include "ui/Abouttxt/info_window_text.h"
#include "ui/Fileman/film_form.h"
#include "ui/Openpud/commands.h"
#include "ui/Openpud/name_label_text.h"
#include "ui/Openpud/open_war.h"
#include "ui/controls/bevel_panel.h"
#include "ui/controls/directory_list_box.h"
#include "ui/controls/file_list_box.h"
#include "ui/controls/filter_combo_box.h"
#include "ui/controls/image_box.h"
#include "ui/controls/qt_conversions.h"
#include "ui/controls/text_label.h"
#include "ui/program_texts.h"
#include "ui/program_windows.h"
#include "ui_test_support.h"

namespace tarvik::test {
namespace {


// Texts from the files are Windows-1252 bytes: the byte E9 in "Caf\xE9" must become é, which
// reading it as UTF-8 would not give.
QString FileText(const std::string& text) { return QString::fromStdString(Windows1252ToUtf8(text)); }

// ---------------------------------------------------------------------------------------
// What the checker expects of a file: its own reading, independent of the window.

struct Reading {
  // The verdict of a path with no file: Readings returns a Reading left at its defaults for it.
  TReadResult verdict = TReadResult::CannotOpen;
  QString description, dimensions, era, status, damage;
  QImage combined, terrain, units;
};

// Stores the texts as the window should show them. It draws from the record given to the
// constructor, which must therefore be the one the reader is filling.
class ReadingRecorder final : public TReadListener {
 public:
  explicit ReadingRecorder(Reading& reading, TUserFileInfo& info) : r_(reading), info_(info) {}
  void OnWarning(const std::string&) override {}
  void OnDescription(const std::string& text) override { r_.description = FileText(text); }
  void OnDimensions(const std::string& text) override { r_.dimensions = FileText(text); }
  void OnEra(const std::string& text) override { r_.era = FileText(text); }
  void OnDrawMinimap(const TMinimapRequest& request) override {
    const MinimapPictures pictures = RenderMinimap(request, info_);
    r_.combined = ui::ToQImage(pictures.Combined);
    r_.terrain = ui::ToQImage(pictures.Terrain);
    r_.units = ui::ToQImage(pictures.Units);
  }
  void OnVerdict(TReadResult verdict, const std::string& status) override {
    r_.verdict = verdict;
    r_.status = FileText(status);
  }

 private:
  Reading& r_;
  TUserFileInfo& info_;
};

// Readings by path and bytes: the file manager changes the sandbox.
class Readings {
 public:
  explicit Readings(platform::MemoryFileSystem& files) : files_(files) {}

  // Reads a file once for each pair of path and content. If a step copies other bytes over
  // alpha.pud, the key changes and the file is read anew, while a return to the old bytes finds
  // the old reading. The reference stays good when more readings are added, because a std::map
  // does not move its elements.
  const Reading& Of(const std::string& path) {
    const platform::MemoryFileSystem::File* file = files_.Find(path);
    if (!file) return missing_;
    const auto key = std::make_pair(path, file->bytes);
    auto found = cache_.find(key);
    if (found != cache_.end()) return found->second;
    Reading reading;
    // A fresh record for each reading, so that what the window carries over from the file before
    // cannot leak into the expectation.
    TUserFileInfo info;
    ReadingRecorder recorder(reading, info);
    reading.verdict = ReadUserFile(path, info, recorder, files_);
    const bool damaged = reading.verdict == TReadResult::CorruptedScenario ||
                         reading.verdict == TReadResult::CorruptedSavegame;
    // Other verdicts leave the damage text empty, and CheckFile then expects an empty tooltip.
    if (damaged) reading.damage = QString::fromUtf8(DamageReasonText(info.Damage));
    return cache_.emplace(key, std::move(reading)).first->second;
  }

 private:
  platform::MemoryFileSystem& files_;
  Reading missing_;
  std::map<std::pair<std::string, std::vector<std::byte>>, Reading> cache_;
};

// ---------------------------------------------------------------------------------------
// Qt's own complaints (bad indexes, states) fail the sequence.

std::vector<QString>* g_qtComplaints = nullptr;

// Qt takes a plain function without a context argument as its message handler, so the list is
// reached through the global pointer. Debug and info messages are dropped, as is whatever arrives
// while no QtComplaints exists.
void RecordQtComplaint(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtDebugMsg || type == QtInfoMsg || !g_qtComplaints) return;
  // The offscreen platform has no window manager to ask about frames and sizes, and Qt Test
  // tells of input that nothing took (Escape in the list, a click on the disabled browser):
  // neither is the program's.
  if (text.contains(QStringLiteral("This plugin does not support")) ||
      text.contains(QStringLiteral("not accepted by receiving widget")))
    return;
  g_qtComplaints->push_back(text);
}

class QtComplaints {
 public:
  // complaints_ is declared before previous_, so the list exists before the handler goes in. Use
  // one object at a time, since they would share the global pointer.
  QtComplaints() : previous_(qInstallMessageHandler(RecordQtComplaint)) { g_qtComplaints = &complaints_; }
  ~QtComplaints() {
    g_qtComplaints = nullptr;
    qInstallMessageHandler(previous_);
  }
  // Empties the list as well, so that a complaint is charged to the step that caused it.
  std::string Take() {
    std::string said;
    for (const QString& text : complaints_) said += "Qt said: " + text.toStdString() + "\n";
    complaints_.clear();
    return said;
  }

 private:
  std::vector<QString> complaints_;
  QtMessageHandler previous_;
};

// ---------------------------------------------------------------------------------------
// One run: a sandbox folder, the program's windows started in it, the steps.

constexpr const char* kSubFolder = "sub";

std::vector<std::byte> TextBytes(const std::string& text) {
  std::vector<std::byte> bytes;
  for (char c : text) bytes.push_back(static_cast<std::byte>(c));
  return bytes;
}

// RandomSequence types these same names, so a name that changes here must change there too. The
// content of alpha.pud lies in the subfolder again under another name, which tells a mix-up of
// paths apart from a mix-up of contents.
void FillSandbox(const MemoryFolder& dir) {
  dir.Write("alpha.pud", SeaScenarioWithRedUnit());
  dir.Write("beta.pud", samples::ScenarioBuilder(64, 1).Description("Caf\xE9 du port").FillTiles(0x0030).Build());
  dir.Write("broken.pud", samples::ScenarioBuilder(32, 0).Version(5).Build());
  dir.Write("foreign.pud", TextBytes("a letter, not a map"));
  dir.Write("game.sav", samples::SavegameBuilder(32, 2).Description("Saved").Edition(159).Build());
  dir.Write("lost.sav", samples::SavegameBuilder(32, 0).Tileset(9).Build());
  dir.Write("notes.txt", TextBytes("notes"));
  dir.MakeFolder(kSubFolder);
  dir.Write(std::string(kSubFolder) + "/inner.pud", SeaScenarioWithRedUnit());
}

class Run {
 public:
  // The sandbox is filled and made the working directory before the windows exist, so that they
  // start in it. The document opener is replaced by one that notes the path and reports success,
  // so that Open starts no other program.
  Run() {
    FillSandbox(dir_);
    files_.SetWorkingDirectory(dir_.Path().string());
    windows_ = std::make_unique<ui::ProgramWindows>(files_);
    windows_->Commands().setDocumentOpener([this](const std::string& path) {
      opened_.push_back(path);
      return desktop::OpenResult::Launched;
    });
    QObject::connect(&Browser(), &ui::TOpenWar::closed, [this] { closed_ = true; });
    windows_->ShowMainWindow();
    (void)QTest::qWaitForWindowActive(&Browser());
    Settle();
  }
  ~Run() {
    windows_->FileManager().hide();
    windows_->SmallWindow().hide();
  }

  /// Plays one step and checks; false once the run cannot go on (the browser closed, the
  /// lists left the sandbox).
  std::string Play(const Step& step, bool& goOn);

 private:
  ui::TOpenWar& Browser() { return windows_->Browser(); }
  const ui::BrowserControls& C() { return windows_->Browser().controls(); }
  bool SecondaryUp() { return windows_->FileManager().isVisible() || windows_->SmallWindow().isVisible(); }

  // Handling one event can post another, so a single round may leave work behind. The number of
  // rounds is fixed, so events that keep posting new ones cannot hang the test.
  static void Settle() {
    for (int round = 0; round < 4; ++round) {
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
    }
  }

  void Perform(const Step& step);
  QWidget* Target(Control control, QPoint& point, int where);
  std::string Check();
  std::string CheckNoFile();
  std::string CheckFile(const std::string& path);
  std::string CheckSecondary(QWidget& window);
  std::string CheckWhatOpened(const std::string& shown, bool filmBefore, bool smallBefore,
                              std::size_t openedBefore);

  // Declared first, so it listens before the windows are made and until after they are gone.
  // files_ comes before windows_ for a like reason: the windows work on it and must be destroyed
  // first.
  QtComplaints complaints_;
  platform::MemoryFileSystem files_;
  MemoryFolder dir_{files_, "/home/player/sandbox"};
  MessageRecorder messages_;
  std::unique_ptr<ui::ProgramWindows> windows_;
  // The paths handed to the document opener, oldest first; Play compares the count before and
  // after a step to see whether the step opened something.
  std::vector<std::string> opened_;
  // Set by the browser's closed signal and never cleared, because a closed browser ends the run.
  bool closed_ = false;
  Readings readings_{files_};
};

// Notes which windows are up before the step, because CheckWhatOpened judges only what the step
// itself opened. Complaints from Qt come first in the text returned, followed by the first
// mismatch of Check.
std::string Run::Play(const Step& step, bool& goOn) {
  const bool filmBefore = windows_->FileManager().isVisible();
  const bool smallBefore = windows_->SmallWindow().isVisible();
  const std::size_t openedBefore = opened_.size();

  Perform(step);
  Settle();

  std::string breach = complaints_.Take();
  if (closed_) {
    goOn = false;
    // While a secondary window is up the browser must take no input, so a request to close it has
    // to fail too.
    if (filmBefore || smallBefore) breach += "the browser closed while a secondary window was up\n";
    return breach;
  }
  breach += Check();
  // A command acts on the file shown when it runs: a click on a button may first end the
  // edit and read the name typed there, so that is the file shown after the step.
  if (breach.empty()) breach = CheckWhatOpened(C().Listbox->currentFilePath(), filmBefore, smallBefore, openedBefore);
  // A folder above the sandbox belongs to others; the run stops there.
  const std::string root = dir_.Path().string();
  // The folder must begin with the sandbox's path: /home/player/sandbox/sub goes on, /home/player
  // stops the run. The stop is no breach by itself, as the steps may well walk up there.
  goOn = C().Listbox->directory().compare(0, root.size(), root) == 0;
  return breach;
}

// Finds the widget for a step and sets `point` to the place to click, in that widget's own
// coordinates. Null means that there is nothing to aim at, such as a window that is not up, and
// Perform then skips the step. A disabled widget is returned all the same, since clicks on it must
// do no harm.
QWidget* Run::Target(Control control, QPoint& point, int where) {
  const ui::BrowserControls& c = C();
  QWidget* widget = nullptr;
  switch (control) {
    case Control::List: {
      QAbstractItemView& list = *c.Listbox;
      // Item views receive their mouse events on the viewport, so clicking the list widget itself
      // would miss the rows.
      widget = list.viewport();
      const int count = c.Listbox->count();
      // `where` is the row; -1 or a number past the last row aims below the rows instead.
      if (where >= 0 && where < count) {
        point = list.visualRect(list.model()->index(where, 0)).center();
      } else {
        point = QPoint(widget->width() / 2, widget->height() - 3);  // beside the rows when the list is short
      }
      return widget;
    }
    case Control::Dirbox: {
      // Only the rows of the sandbox: the folders above it belong to others.
      std::vector<int> rows;
      const std::string root = dir_.Path().string();
      for (int row = 0; row < c.Dirbox->count(); ++row) {
        const std::string path = c.Dirbox->item(row)->data(ui::DirectoryListBox::PathRole).toByteArray().toStdString();
        if (path.compare(0, root.size(), root) == 0) rows.push_back(row);
      }
      widget = c.Dirbox->viewport();
      if (rows.empty()) return nullptr;
      // The number wraps around the sandbox's rows: with two of them, 2 means the first again.
      point = c.Dirbox->visualItemRect(c.Dirbox->item(rows[static_cast<std::size_t>(where) % rows.size()])).center();
      return widget;
    }
    case Control::Edit: widget = c.Filnam; break;
    case Control::Open: widget = c.Open; break;
    case Control::More: widget = c.More; break;
    case Control::Logo: widget = c.Logo; break;
    case Control::Allmap: widget = c.Allmap; break;
    case Control::Units: widget = c.Dispunit; break;
    case Control::Terrain: widget = c.Dispterr; break;
    case Control::Status: widget = c.Statpan; break;
    case Control::NameLabel: widget = c.Namlab; break;
    case Control::Filter: widget = c.Filterbox; break;
    case Control::Empty: point = QPoint(154, 100); return &Browser();  // between the two lists
    case Control::FilmOk: widget = windows_->FileManager().controls().okbut; break;
    case Control::FilmCancel: widget = windows_->FileManager().controls().cancbut; break;
    case Control::FilmEdit: widget = windows_->FileManager().controls().namedit; break;
    case Control::SmallClose: widget = windows_->SmallWindow().exbut(); break;
  }
  if (!widget || !widget->isVisible()) return nullptr;
  point = widget->rect().center();
  // A check box answers on its indicator and its text, and the middle of the widget may lie beyond
  // a short text, so the click goes near the left edge, onto the indicator.
  if (control == Control::Units || control == Control::Terrain) point = QPoint(6, widget->height() / 2);
  return widget;
}

// Turns a step into input. A step that a user could not carry out at that moment, such as a click
// on a hidden button or a menu choice without a menu, does nothing, so that a random sequence
// stays playable whatever came before.
void Run::Perform(const Step& step) {
  // A click anywhere else closes an open popup menu first, as it does on the screen.
  if (QWidget* popup = QApplication::activePopupWidget(); popup && step.act != Act::Menu) popup->close();
  const ui::BrowserControls& c = C();
  QPoint point;
  switch (step.act) {
    case Act::Press:
      if (QWidget* target = Target(step.control, point, step.where))
        QTest::mouseClick(target, step.button, step.modifiers, point);
      break;
    case Act::DoubleClick:
      if (QWidget* target = Target(step.control, point, step.where))
        QTest::mouseDClick(target, Qt::LeftButton, step.modifiers, point);
      break;
    // A key goes where the focus is, as a real one would, so the step's control does not matter.
    // Without a focused widget the active window gets it.
    case Act::Key: {
      QWidget* receiver = QApplication::focusWidget();
      if (!receiver) receiver = QApplication::activeWindow();
      if (receiver) QTest::keyClick(receiver, static_cast<Qt::Key>(step.key), step.modifiers);
      break;
    }
    case Act::Type: {
      QLineEdit* edit = step.control == Control::FilmEdit ? windows_->FileManager().controls().namedit : c.Filnam;
      // The edit is focused and filled directly, which a disabled window would not prevent, so the
      // check keeps out what a user could not do.
      if (!edit->isVisible() || !edit->window()->isEnabled()) break;
      edit->setFocus(Qt::MouseFocusReason);
      // With everything selected, the first key typed replaces the old text.
      edit->selectAll();
      QTest::keyClicks(edit, ui::ShownName(step.text));
      break;
    }
    case Act::Filter:
      // The calls below would get through to a disabled browser, unlike a user's mouse, so the
      // step is dropped while a secondary window is up.
      if (!Browser().isEnabled()) break;
      c.Filterbox->setFocus(Qt::MouseFocusReason);
      c.Filterbox->setCurrentIndex(step.where % c.Filterbox->count());
      // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
      // signal is sent by hand.
      emit c.Filterbox->activated(c.Filterbox->currentIndex());
      break;
    case Act::Folder:
      if (!Browser().isEnabled()) break;
      c.Dirbox->setFocus(Qt::MouseFocusReason);
      // Even numbers choose the sandbox itself, odd ones its subfolder.
      c.Dirbox->setDirectory(step.where % 2 == 0 ? dir_.Path().string() : dir_.File(kSubFolder));
      break;
    case Act::Menu: {
      QMenu& menu = *Browser().popupMenu().PopupMenu1;
      // The menu must have been opened by an earlier step, such as a right click; this is also why
      // Perform leaves an open popup alone for this act.
      if (!menu.isVisible()) break;
      const ui::BrowserPopupMenu& items = Browser().popupMenu();
      QAction* chosen[] = {items.Delete1, items.Rename1, items.Copy1, items.Move1, items.Attributes1, items.Aboutm};
      // Closed before the command runs, as when a user picks an entry, so that a window the
      // command opens does not meet an open popup.
      menu.close();
      chosen[step.where % 6]->trigger();
      break;
    }
    case Act::CloseBrowser:
      // The request goes to the window handle, as from the window's frame, so the browser can
      // still refuse it.
      if (QWindow* handle = Browser().windowHandle()) handle->close();
      break;
    case Act::CloseSecondary:
      for (QWidget* window : {static_cast<QWidget*>(&windows_->FileManager()), static_cast<QWidget*>(&windows_->SmallWindow())})
        if (window->isVisible() && window->windowHandle()) window->windowHandle()->close();
      break;
  }
}

// These overloads give EXPECT_SAME one way to print the values it compares. Hand it a QString or
// std::string rather than a string literal: a pointer converts to bool more readily than to a
// class, so a literal would print as "yes".
std::string Text(const QString& value) { return value.toStdString(); }
std::string Text(const std::string& value) { return value; }
std::string Text(bool value) { return value ? "yes" : "no"; }
std::string Text(int value) { return std::to_string(value); }
std::string Text(const QColor& value) { return value.name().toStdString(); }

// Returns from the function around it on a mismatch, so it fits only functions that return
// std::string, and the checks after it do not run. A failure reads like: Open enabled: "no",
// expected "yes". Each argument is evaluated once, and the do-while keeps the macro a single
// statement after an if.
#define EXPECT_SAME(what, actual, expected)                                                       \
  do {                                                                                            \
    const auto& a_ = (actual);                                                                    \
    const auto& e_ = (expected);                                                                  \
    if (!(a_ == e_)) return std::string(what) + ": \"" + Text(a_) + "\", expected \"" + Text(e_) + "\"\n"; \
  } while (false)

// Looks at the windows first and then at the file panels, and stops at the first mismatch. The row
// of the list decides whether the panels are held to CheckFile or to CheckNoFile.
std::string Run::Check() {
  const ui::BrowserControls& c = C();
  const bool filmUp = windows_->FileManager().isVisible();
  const bool smallUp = windows_->SmallWindow().isVisible();
  if (filmUp && smallUp) return "both secondary windows are up\n";
  EXPECT_SAME("browser takes input", Browser().isEnabled(), !(filmUp || smallUp));
  if (filmUp) {
    if (std::string breach = CheckSecondary(windows_->FileManager()); !breach.empty()) return breach;
  }
  if (smallUp) {
    if (std::string breach = CheckSecondary(windows_->SmallWindow()); !breach.empty()) return breach;
  }

  const int row = c.Listbox->currentRow();
  const QModelIndex current = c.Listbox->currentIndex();
  // The list control's own idea of its row and the view's current index, from which the arrow keys
  // move, must agree.
  if (row >= 0) EXPECT_SAME("the list's keyboard row", current.row(), row);
  if (c.Waitimg->isVisible()) return "the hourglass stays up\n";

  // What the user is typing is the user's until the edit is left within the window or Enter
  // is pressed; a secondary window opened meanwhile (the logo, a minimap) leaves it there
  // until the browser comes back and reads its file again.
  const bool typing = c.Filnam->isModified() && (Browser().focusWidget() == c.Filnam || filmUp || smallUp);
  if (!typing) {
    // Without a chosen row the edit shows the file mask of the list.
    const QString edit = row < 0 ? ui::ShownName(c.Listbox->mask()) : c.Listbox->displayNameAt(row);
    EXPECT_SAME("file-name edit", c.Filnam->text(), edit);
  }
  return row < 0 ? CheckNoFile() : CheckFile(c.Listbox->currentFilePath());
}

std::string Run::CheckNoFile() {
  const ui::BrowserControls& c = C();
  EXPECT_SAME("name label", c.Namlab->text(), QStringLiteral("File Name :"));
  EXPECT_SAME("name label's hint", c.Namlab->toolTip(), QString());
  // isEnabledTo leaves out the browser's own state. A secondary window disables the whole browser,
  // and isEnabled would then be false for the button whatever file is shown.
  EXPECT_SAME("Open enabled", c.Open->isEnabledTo(&Browser()), false);
  EXPECT_SAME("More Info enabled", c.More->isEnabledTo(&Browser()), false);
  EXPECT_SAME("status", c.Statpan->caption(), ui::kChooseFileStatus);
  EXPECT_SAME("status tooltip", c.Statpan->toolTip(), QString());
  EXPECT_SAME("status description", c.Statpan->accessibleDescription(), QString());
  // Each panel has more than one wording for no file, so membership in the list is checked rather
  // than one exact text.
  const QStringList descriptions{QStringLiteral(" File Description"), QStringLiteral(" Description : ---"),
                                 QStringLiteral("File Description")};
  const QStringList eras{QStringLiteral(" Map Era"), QStringLiteral(" Terrain :        ---"), QStringLiteral(" File Era")};
  const QStringList dimensions{QStringLiteral(" Map Dimensions"), QStringLiteral(" Dimensions : ---")};
  if (!descriptions.contains(c.Descript->caption())) return "description of no file: " + c.Descript->caption().toStdString() + "\n";
  if (!eras.contains(c.Era->caption())) return "era of no file: " + c.Era->caption().toStdString() + "\n";
  if (!dimensions.contains(c.Dims->caption())) return "dimensions of no file: " + c.Dims->caption().toStdString() + "\n";
  if (c.Coruptimg->isVisible()) return "the damage sign is up without a file\n";
  return {};
}

// Holds the panels to the reading that Readings made of the same path. The label, the record and
// the two buttons are checked for each verdict, the texts for files that could be opened, and the
// pictures according to the verdict.
std::string Run::CheckFile(const std::string& path) {
  const ui::BrowserControls& c = C();
  const TUserFileInfo& info = Browser().userFileInfo();
  EXPECT_SAME("name label", c.Namlab->text(), ui::NameLabelText(ui::ShownName(path)));
  EXPECT_SAME("name label's hint", c.Namlab->toolTip(), ui::ShownName(path));
  // Catches a list that has moved on to a file the window has not read yet.
  EXPECT_SAME("the file last read", info.SelectedPath, path);

  const Reading& expected = readings_.Of(path);
  const bool valid = expected.verdict == TReadResult::ValidScenario || expected.verdict == TReadResult::ValidSavegame;
  EXPECT_SAME("Open enabled", c.Open->isEnabledTo(&Browser()), valid);
  EXPECT_SAME("More Info enabled", c.More->isEnabledTo(&Browser()), valid);
  // A file that cannot be opened leaves the panels of the file before, with no command on it.
  if (expected.verdict == TReadResult::CannotOpen) return {};

  EXPECT_SAME("description", c.Descript->caption(), expected.description);
  EXPECT_SAME("era", c.Era->caption(), expected.era);
  EXPECT_SAME("dimensions", c.Dims->caption(), expected.dimensions);
  EXPECT_SAME("status", c.Statpan->caption(), expected.status);
  // An undamaged file has an empty damage text, so this also catches a tooltip left over from a
  // damaged one.
  EXPECT_SAME("status tooltip", c.Statpan->toolTip(), expected.damage);
  EXPECT_SAME("status description", c.Statpan->accessibleDescription(), expected.damage);

  switch (expected.verdict) {
    case TReadResult::ValidScenario:
    case TReadResult::ValidSavegame: {
      EXPECT_SAME("the file Open hands on", info.FilePath, path);
      // The two boxes choose one picture: both ticked show the combined map, one ticked shows the
      // map of its own, and with neither ticked all three are hidden.
      const bool units = c.Dispunit->isChecked(), terrain = c.Dispterr->isChecked();
      EXPECT_SAME("combined minimap shown", c.Allmap->isVisible(), units && terrain);
      EXPECT_SAME("unit minimap shown", c.unitmap->isVisible(), units && !terrain);
      EXPECT_SAME("terrain minimap shown", c.Terrmap->isVisible(), !units && terrain);
      // All three pictures are compared, hidden ones too, since ticking a box later would bring a
      // stale one to light.
      if (c.Allmap->picture() != expected.combined) return "the combined minimap is another file's\n";
      if (c.Terrmap->picture() != expected.terrain) return "the terrain minimap is another file's\n";
      if (c.unitmap->picture() != expected.units) return "the unit minimap is another file's\n";
      EXPECT_SAME("damage sign shown", c.Coruptimg->isVisible(), false);
      break;
    }
    case TReadResult::NotWarcraftFile:
      EXPECT_SAME("red cross shown", c.Allmap->isVisible() && !c.Terrmap->isVisible() && !c.unitmap->isVisible(), true);
      // One pixel on the cross stands for the whole drawing; its colour is exact, so a minimap
      // left from another file is very likely to differ.
      EXPECT_SAME("red cross", PixelOf(*c.Allmap, 64, 64), QColor(255, 0, 0));
      EXPECT_SAME("damage sign shown", c.Coruptimg->isVisible(), false);
      break;
    // Of the verdicts checked here, this is the one that must show the damage sign.
    case TReadResult::CorruptedScenario:
      EXPECT_SAME("navy ground shown", c.Allmap->isVisible() && !c.Terrmap->isVisible() && !c.unitmap->isVisible(), true);
      EXPECT_SAME("navy ground", PixelOf(*c.Allmap, 64, 2), QColor(0, 0, 128));
      EXPECT_SAME("damage sign shown", c.Coruptimg->isVisible(), true);
      break;
    case TReadResult::CorruptedSavegame:  // the minimap of the file before stays, as designed
      EXPECT_SAME("damage sign shown", c.Coruptimg->isVisible(), false);
      break;
    // Handled by the early return above; listed so that the switch names this verdict as well.
    case TReadResult::CannotOpen: break;
  }
  return {};
}

// The window must belong to the browser's window, which keeps it in front of it, and its size must
// be fixed: equal minimum and maximum sizes leave no room to drag.
std::string Run::CheckSecondary(QWidget& window) {
  const QWindow* handle = window.windowHandle();
  if (!handle || handle->transientParent() != Browser().windowHandle())
    return window.objectName().toStdString() + " is not transient for the browser\n";
  if (window.minimumSize() != window.maximumSize()) return window.objectName().toStdString() + " can be resized\n";
  if (window.windowFlags() & Qt::WindowMaximizeButtonHint) return window.objectName().toStdString() + " can be maximised\n";
  return {};
}

// Every command acts on the file shown when it runs.
std::string Run::CheckWhatOpened(const std::string& shown, bool filmBefore, bool smallBefore,
                                 std::size_t openedBefore) {
  // The count grew, so this step opened a file, and the last path is the one to compare.
  if (opened_.size() > openedBefore) EXPECT_SAME("the file Open handed on", opened_.back(), shown);
  if (!filmBefore && windows_->FileManager().isVisible())
    EXPECT_SAME("the file manager's file", windows_->FileManager().request().SourcePath, shown);
  // One window serves both as the information window and as the zoom view, so the title tells
  // which of them the step brought up.
  ui::Taboutform& small = windows_->SmallWindow();
  if (!smallBefore && small.isVisible() && small.windowTitle() == QStringLiteral("Tarvik Additional Information"))
    EXPECT_SAME("the information window's file", small.lab2()->text(), ui::BaseNameText(shown));
  // A double click chooses its file with its first press, before the zoom view opens.
  if (!smallBefore && small.isVisible() && small.windowTitle() == QStringLiteral("Tarvik Zoom View") &&
      !C().More->isEnabledTo(&Browser()))
    return "a zoom view without a valid file shown\n";
  return {};
}

}  // namespace

// ---------------------------------------------------------------------------------------

Step Press(Control control, int where, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  // The values follow the order of Step's fields: act, control, where, button, modifiers, key,
  // text. The builders below fill the fields their act does not use with placeholders that Perform
  // ignores.
  return {Act::Press, control, where, button, modifiers, 0, {}};
}
Step DoubleClick(Control control, int where) { return {Act::DoubleClick, control, where, Qt::LeftButton, {}, 0, {}}; }
Step Key(int key, Qt::KeyboardModifiers modifiers) { return {Act::Key, Control::List, 0, Qt::NoButton, modifiers, key, {}}; }
Step Type(Control control, const std::string& text) { return {Act::Type, control, 0, Qt::NoButton, {}, 0, text}; }
Step ChooseFilter(int index) { return {Act::Filter, Control::Filter, index, Qt::NoButton, {}, 0, {}}; }
Step ChooseFolder(int index) { return {Act::Folder, Control::Dirbox, index, Qt::NoButton, {}, 0, {}}; }
Step ChooseMenuItem(int item) { return {Act::Menu, Control::List, item, Qt::NoButton, {}, 0, {}}; }
Step CloseBrowser() { return {Act::CloseBrowser, Control::Empty, 0, Qt::NoButton, {}, 0, {}}; }
Step CloseSecondary() { return {Act::CloseSecondary, Control::Empty, 0, Qt::NoButton, {}, 0, {}}; }

namespace {

// Indexed by the value of the enumerator, so the names must stand in the order in which Control
// declares them, with one for each.
const char* const kControlNames[] = {"List", "Dirbox", "Edit", "Open", "More", "Logo", "Allmap", "Units", "Terrain",
                                     "Status", "NameLabel", "Empty", "Filter", "FilmOk", "FilmCancel", "FilmEdit",
                                     "SmallClose"};

std::string ControlText(Control control) { return std::string("Control::") + kControlNames[static_cast<int>(control)]; }

// Joins the names in the order of the table, whatever order they were combined in: Control with
// Shift gives "Qt::ShiftModifier | Qt::ControlModifier". No modifier gives "{}", which is valid as
// an argument in source code.
std::string ModifiersText(Qt::KeyboardModifiers modifiers) {
  std::string text;
  const std::pair<Qt::KeyboardModifier, const char*> names[] = {
      {Qt::ShiftModifier, "Qt::ShiftModifier"}, {Qt::ControlModifier, "Qt::ControlModifier"}, {Qt::AltModifier, "Qt::AltModifier"}};
  for (const auto& [modifier, name] : names)
    if (modifiers & modifier) text += (text.empty() ? "" : " | ") + std::string(name);
  return text.empty() ? "{}" : text;
}

std::string ButtonText(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return "Qt::LeftButton";
    case Qt::RightButton: return "Qt::RightButton";
    case Qt::MiddleButton: return "Qt::MiddleButton";
    case Qt::BackButton: return "Qt::BackButton";
    // Writes a cast from the number, so that a button without a case still gives valid source: the
    // forward button becomes Qt::MouseButton(16).
    default: return "Qt::MouseButton(" + std::to_string(static_cast<int>(button)) + ")";
  }
}

// Writes the call of the builder that makes the step, so that a failing sequence can be pasted
// into a test. Key_F2 without modifiers becomes Key(0x1000031, {}); the stream is set back to
// decimal after the key.
std::string Describe(const Step& step) {
  std::ostringstream out;
  switch (step.act) {
    case Act::Press:
      out << "Press(" << ControlText(step.control) << ", " << step.where << ", " << ButtonText(step.button) << ", "
          << ModifiersText(step.modifiers) << ")";
      break;
    case Act::DoubleClick: out << "DoubleClick(" << ControlText(step.control) << ", " << step.where << ")"; break;
    case Act::Key: out << "Key(0x" << std::hex << step.key << std::dec << ", " << ModifiersText(step.modifiers) << ")"; break;
    case Act::Type: out << "Type(" << ControlText(step.control) << ", \"" << step.text << "\")"; break;
    case Act::Filter: out << "ChooseFilter(" << step.where << ")"; break;
    case Act::Folder: out << "ChooseFolder(" << step.where << ")"; break;
    case Act::Menu: out << "ChooseMenuItem(" << step.where << ")"; break;
    case Act::CloseBrowser: out << "CloseBrowser()"; break;
    case Act::CloseSecondary: out << "CloseSecondary()"; break;
  }
  return out.str();
}

}  // namespace

// The braces make the text an initialiser for a vector of steps, ready to hand to
// FirstIncoherence.
std::string Describe(const std::vector<Step>& steps) {
  std::string text = "{";
  for (std::size_t i = 0; i < steps.size(); ++i) text += (i ? ", " : "") + Describe(steps[i]);
  return text + "}";
}

// A seed repeats its sequence within one build, but not surely in another: the standard fixes the
// numbers of mt19937, yet leaves open how uniform_int_distribution maps them and in which order
// the arguments of a call draw. Keep a failure as the text from Describe rather than as its seed.
std::vector<Step> RandomSequence(std::uint32_t seed, int length) {
  std::mt19937 random(seed);
  // Gives 0 to count - 1. The counts below are written as plain numbers, so a table that grows or
  // shrinks needs its pick changed with it; too large a count would read past the end.
  const auto pick = [&random](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
  // The empty entries are weights: three draws in seven hold no modifier, and the left button
  // below comes up twice in five.
  const Qt::KeyboardModifiers modifiers[] = {{}, {}, {}, Qt::ControlModifier, Qt::ShiftModifier, Qt::AltModifier,
                                             Qt::ControlModifier | Qt::ShiftModifier};
  const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::LeftButton, Qt::RightButton, Qt::MiddleButton, Qt::BackButton};
  const Control browserControls[] = {Control::Dirbox, Control::Edit, Control::Open, Control::More, Control::Logo,
                                     Control::Allmap, Control::Units, Control::Terrain, Control::Status,
                                     Control::NameLabel, Control::Empty, Control::Filter};
  const Control secondaryControls[] = {Control::FilmOk, Control::FilmCancel, Control::SmallClose};
  const int keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End,
                      Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Space, Qt::Key_Return, Qt::Key_Delete,
                      Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_A, Qt::Key_B, Qt::Key_C, Qt::Key_G,
                      Qt::Key_M, Qt::Key_R, Qt::Key_N, Qt::Key_F2};
  // Besides files of the sandbox there are a missing file, an empty name, another letter case, a
  // mask and the subfolder, so the edit meets more than plain file names.
  const char* const names[] = {"alpha.pud", "beta.pud", "broken.pud", "lost.sav", "game.sav", "foreign.pud",
                               "notes.txt", "missing.pud", "", "ALPHA.PUD", "*.pud;*.sav", "sub"};
  const char* const newNames[] = {"renamed.pud", "copy.pud", "alpha.pud", ""};

  std::vector<Step> steps;
  for (int i = 0; i < length; ++i) {
    const Qt::KeyboardModifiers held = modifiers[pick(7)];
    // The number of case labels sets how often a kind of step comes up: clicks in the list and
    // keys take four of twenty each, a double click in the list one.
    switch (pick(20)) {
      case 0: case 1: case 2: case 3:
        // Rows from -1 to 8: -1 aims at the blank part of the list, as do the numbers past its
        // last row.
        steps.push_back(Press(Control::List, pick(10) - 1, buttons[pick(5)], held));
        break;
      case 4: steps.push_back(DoubleClick(Control::List, pick(9) - 1)); break;
      case 5: case 6: steps.push_back(Press(browserControls[pick(12)], pick(3), buttons[pick(5)], held)); break;
      case 7: steps.push_back(DoubleClick(pick(2) ? Control::Allmap : Control::Dirbox, pick(3))); break;
      case 8: case 9: case 10: case 11: steps.push_back(Key(keys[pick(22)], held)); break;
      case 12: steps.push_back(Type(Control::Edit, names[pick(12)])); break;
      case 13: steps.push_back(Type(Control::FilmEdit, newNames[pick(4)])); break;
      case 14: steps.push_back(pick(2) ? ChooseFilter(pick(4)) : ChooseFolder(pick(2))); break;
      case 15: steps.push_back(ChooseMenuItem(pick(6))); break;
      case 16: case 17: steps.push_back(Press(secondaryControls[pick(3)])); break;
      case 18: steps.push_back(CloseSecondary()); break;
      // Closing the browser ends the run, so it comes up once in sixty steps on average; the other
      // draws right-click a row, which gives a later menu step something to choose from.
      case 19: steps.push_back(pick(3) == 0 ? CloseBrowser() : Press(Control::List, pick(8), Qt::RightButton)); break;
    }
  }
  return steps;
}

// Plays the steps in a new Run, so that the result depends on the steps alone and not on an
// earlier sequence. An empty result also covers a run that ended early without a breach; the steps
// left over are then not played.
std::string FirstIncoherence(const std::vector<Step>& steps) {
  Run run;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    bool goOn = true;
    const std::string breach = run.Play(steps[i], goOn);
    // Steps are counted from 1 in the message.
    if (!breach.empty()) return "after step " + std::to_string(i + 1) + " " + Describe({steps[i]}) + ":\n" + breach;
    if (!goOn) break;
  }
  return {};
}

// Removes ever smaller blocks of steps and keeps a removal when the rest still fails, with
// whatever breach. If steps 3 and 6 of 8 are the cause, blocks of four remove nothing, blocks of
// two remove 1-2 and 7-8, and single steps remove 4 and 5. Each attempt replays a whole run, so a
// long sequence takes time.
std::vector<Step> Shortened(std::vector<Step> steps) {
  for (std::size_t chunk = std::max<std::size_t>(steps.size() / 2, 1);; chunk = std::max<std::size_t>(chunk / 2, 1)) {
    bool removed = false;
    for (std::size_t start = 0; start < steps.size();) {
      std::vector<Step> candidate = steps;
      candidate.erase(candidate.begin() + static_cast<std::ptrdiff_t>(start),
                      candidate.begin() + static_cast<std::ptrdiff_t>(std::min(start + chunk, steps.size())));
      if (!FirstIncoherence(candidate).empty()) {
        // `start` stays where it is, because the steps after the removed block have moved up into
        // its place.
        steps = std::move(candidate);
        removed = true;
      } else {
        start += chunk;
      }
    }
    // Single steps are tried again until a whole pass removes none, since one removal can make an
    // earlier step needless. No single step can then be dropped from a failing result without
    // losing the failure. An empty sequence comes back at once.
    if (chunk == 1 && !removed) return steps;
  }
}

}  // namespace tarvik::test
