/*
 * Builds the browser window and passes the events of its controls on to two helpers: SelectionFlow
 * reads the chosen file, and MinimapFrame shows the pictures. The constructor depends on its
 * order: controls, helpers, start texts, linked and filled lists, then the handlers. Later a new
 * directory or filter leads to newdir, a new drive to newdrive, and a click in the file list to
 * SelectionFlow::otevreni. The window shares info_ with both helpers, and its flags MapPending and
 * MapValid tell what the shown picture is good for.
 */
#include "ui/Openpud/open_war.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "platform/file_attributes.h"
#include "ui/Openpud/minimap_frame.h"
#include "ui/Openpud/selection_flow.h"
#include "ui/controls/activation_watcher.h"
#include "ui/controls/bevel_panel.h"
#include "ui/controls/directory_list_box.h"
#include "ui/controls/drive_combo_box.h"
#include "ui/controls/file_list_box.h"
#include "ui/controls/filter_combo_box.h"
#include "ui/controls/image_box.h"
#include "ui/controls/text_label.h"
#include "ui/program_texts.h"
#include "ui/resources/artwork.h"
#include "ui/window_style.h"

namespace tarvik::ui {
namespace {

constexpr int kClientWidth = 458;
constexpr int kClientHeight = 323;

// Ordinary, read-only, hidden, system and archive files; never directories.
constexpr std::uint32_t kListedAttributes =
    platform::attr::kReadOnly | platform::attr::kHidden | platform::attr::kSystem |
    platform::attr::kArchive;

}  // namespace

// CustomizeWindowHint drops the default title-bar buttons, so only the listed ones appear; there
// is none to maximise, in keeping with the fixed size. The window keeps references to info,
// reselect and fileSystem, which must outlive it.
TOpenWar::TOpenWar(TUserFileInfo& info, ReselectRequest& reselect, platform::FileSystem& fileSystem,
                   QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      info_(info),
      reselect_(reselect),
      fileSystem_(fileSystem) {
  setObjectName(QStringLiteral("OpenWar"));
  setWindowTitle(kBrowserCaption);
  setWindowIcon(artwork::WindowIcon());
  setFont(WindowFont());
  setPalette(ClassicPalette());
  setAutoFillBackground(true);
  setFixedSize(kClientWidth, kClientHeight);

  controls_ = BuildBrowserControls(*this, fileSystem_);
  popup_ = BuildBrowserPopupMenu(*this);
  // The frame keeps a reference to controls_, and the selection flow one to the frame as well, so
  // they are made in this order. The members are declared in the same order and therefore
  // destroyed in reverse, users first.
  frame_ = std::make_unique<MinimapFrame>(controls_, info_);
  selection_ = std::make_unique<SelectionFlow>(controls_, *frame_, info_, reselect_, fileSystem_);
  activation_ = new ActivationWatcher(this);

  // Must run before driveChangeSeen_ is set below, because it clears that flag. It also gives the
  // file list its attribute filter before LinkFileControls sets the first directory.
  action();
  LinkFileControls();
  ConnectHandlers();
  SetBrowserTabOrder(controls_);
  controls_.Listbox->setFocus(Qt::OtherFocusReason);
  // The drive selector gives no report of the volume it starts with, so there is no
  // first report to pass over: the user's first change of drive is a real one.
  driveChangeSeen_ = true;
}

// Defined here because the unique_ptr members need the full MinimapFrame and SelectionFlow types
// to delete them, and the header only declares those.
TOpenWar::~TOpenWar() = default;

void TOpenWar::watchSecondaryWindow(QWidget* window) { activation_->watchSecondaryWindow(window); }

void TOpenWar::action() {
  const BrowserControls& c = controls_;
  c.Descript->setCaption(QStringLiteral(" File Description"));
  c.Open->setEnabled(false);
  c.More->setEnabled(false);
  c.Era->setCaption(QStringLiteral(" Map Era"));
  c.Dims->setCaption(QStringLiteral(" Map Dimensions"));
  frame_->ShowPlaceholder();
  c.Statpan->setCaption(kChooseFileStatus);
  c.Listbox->setAttributeFilter(kListedAttributes);
  driveChangeSeen_ = false;
}

void TOpenWar::newdir() { selection_->ShowNoFile(); }

void TOpenWar::newdrive() {
  const BrowserControls& c = controls_;
  c.Namlab->setToolTip(QString());
  // While the flag is false, one report only sets it and leaves the display alone. The constructor
  // ends with it true; a further call of action() would make the next report pass over again.
  if (!driveChangeSeen_) {
    driveChangeSeen_ = true;
    return;
  }
  c.Namlab->setText(QStringLiteral("File Name :"));
  selection_->ResetPanels();
  frame_->PaintBlack();
  c.Open->setEnabled(false);
  c.Coruptimg->hide();
  c.More->setEnabled(false);
  c.unitmap->hide();
  c.Terrmap->hide();
  // Until ShowMinimap has finished for another file, unitchg does nothing, so a click on a check
  // box cannot bring back the images hidden here.
  info_.MapPending = true;
}

// The map is marked invalid before the signal goes out, so directly connected receivers already
// find it so.
void TOpenWar::schlus() {
  info_.MapValid = false;
  emit closed();
}

void TOpenWar::closeEvent(QCloseEvent* event) {
  schlus();
  event->accept();
}

bool TOpenWar::eventFilter(QObject* watched, QEvent* event) {
  // A true result from entopen swallows the key: Enter, which it handles itself, and the typed
  // characters "/" and "\". Other keys reach the edit as usual.
  if (watched == controls_.Filnam && event->type() == QEvent::KeyPress)
    return selection_->entopen(static_cast<const QKeyEvent&>(*event));
  return QWidget::eventFilter(watched, event);
}

// Drive → directory → file list → file-name edit, and filter → file list. The lists are
// filled once, in the working directory, before any handler listens.
void TOpenWar::LinkFileControls() {
  const BrowserControls& c = controls_;
  c.Listbox->setFilePicture(artwork::FilePicture());
  c.Listbox->setFileNameEdit(c.Filnam);
  // "All Files" must stay the last entry: ShowAllFiles in start_path.cpp picks the filter by that
  // position.
  c.Filterbox->setFilters({{QStringLiteral("Warcraft II User Files"), "*.pud;*.sav"},
                           {QStringLiteral("Scenario Files (*.pud)"), "*.pud"},
                           {QStringLiteral("Saved Games (*.sav)"), "*.sav"},
                           {QStringLiteral("All Files (*.*)"), "*.*"}});
  c.Filterbox->setFileList(c.Listbox);
  c.Dirbox->setFolderPictures(artwork::OpenFolderPicture(), artwork::ClosedFolderPicture());
  c.Dirbox->setFileList(c.Listbox);
  // Set after the file list is linked with its filter, so the first directory meets a list that
  // already has its mask.
  c.Dirbox->setDirectory(fileSystem_.WorkingDirectory());
  c.Drivebox->setVolumes(fileSystem_.VolumeRoots());
  c.Drivebox->setDirectoryList(c.Dirbox);
}

void TOpenWar::ConnectHandlers() {
  const BrowserControls& c = controls_;
  connect(c.Dirbox, &DirectoryListBox::directoryChanged, this, &TOpenWar::newdir);
  connect(c.Filterbox, &FilterComboBox::filterChanged, this, &TOpenWar::newdir);
  connect(c.Drivebox, &DriveComboBox::driveChanged, this, &TOpenWar::newdrive);
  connect(c.Listbox, &FileListBox::fileClicked, this, [this] { selection_->otevreni(); });
  // clicked reports only the user's clicks; a setChecked from code does not reach unitchg.
  connect(c.Dispunit, &QCheckBox::clicked, this, [this] { frame_->unitchg(); });
  connect(c.Dispterr, &QCheckBox::clicked, this, [this] { frame_->unitchg(); });
  connect(activation_, &ActivationWatcher::activated, this, [this] { selection_->afterchk(); });
  c.Filnam->installEventFilter(this);
  // With this as the context object, the connection to the application ends when the window is
  // destroyed.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    // Only a move of the focus within this window is the edit's exit; the focus leaving
    // for a message box or another program is not.
    if (old == controls_.Filnam && now && now->window() == this) selection_->checkfnn(now);
  });
}

}  // namespace tarvik::ui
