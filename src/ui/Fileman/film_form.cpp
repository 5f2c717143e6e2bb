#include "ui/Fileman/film_form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

#include "platform/desktop/beep.h"
#include "platform/desktop/message_box.h"
#include "platform/native_path.h"
#include "ui/Fileman/film_operations.h"
#include "ui/Fileman/film_texts.h"
#include "ui/Fileman/separator_filter.h"
#include "ui/controls/directory_list_box.h"
#include "ui/controls/drive_combo_box.h"
#include "ui/controls/qt_conversions.h"
#include "ui/controls/secondary_window.h"
#include "ui/controls/text_label.h"
#include "ui/program_texts.h"
#include "ui/resources/artwork.h"
#include "ui/window_style.h"

namespace tarvik::ui {
namespace {

constexpr int kClientWidth = 342;
constexpr int kDesignedClientHeight = 246;
const QString kCaption = QStringLiteral("Tarvik File Manager");


std::string Raw(const QString& shown) { return QFile::encodeName(shown).toStdString(); }

}  // namespace

TFilmForm::TFilmForm(ReselectRequest& reselect, platform::FileSystem& fileSystem, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      reselect_(reselect),
      fileSystem_(fileSystem) {
  setObjectName(QStringLiteral("FilmForm"));
  setWindowTitle(kCaption);
  setWindowIcon(artwork::MapRollIcon());
  setFont(WindowFont());
  setPalette(ClassicPalette());
  setAutoFillBackground(true);
  setFixedSize(kClientWidth, kDesignedClientHeight);

  secondary_ = new SecondaryWindow(*this);
  c_ = BuildFilmControls(*this, fileSystem_);
  // A focused button takes Enter as a click; there is no default button, so Enter
  // elsewhere (but in the edit) and Escape do nothing.
  c_.okbut->setAutoDefault(true);
  c_.cancbut->setAutoDefault(true);
  c_.spbut->setAutoDefault(true);
  c_.namedit->setValidator(new SeparatorFilter([this] { return FiltersSeparators(); }, c_.namedit));

  // Until the first move request the directory list shows the working directory.
  c_.dirbox->setFolderPictures(artwork::OpenFolderPicture(), artwork::ClosedFolderPicture());
  c_.dirbox->setDirectory(fileSystem_.WorkingDirectory());
  c_.dribox->setVolumes(fileSystem_.VolumeRoots());
  c_.dribox->setDirectoryList(c_.dirbox);

  connect(c_.okbut, &QPushButton::clicked, this, &TFilmForm::doit);
  connect(c_.cancbut, &QPushButton::clicked, this, &TFilmForm::letit);
  connect(c_.spbut, &QPushButton::clicked, this, &TFilmForm::specf);
  connect(c_.namedit, &QLineEdit::returnPressed, this, &TFilmForm::doit);
  connect(c_.namedit, &QLineEdit::textChanged, this, &TFilmForm::chanlab);
  connect(c_.dirbox, &DirectoryListBox::directoryChanged, this, &TFilmForm::chanlab);
  connect(c_.dribox, &DriveComboBox::driveChanged, this, &TFilmForm::chanlab);
}

TFilmForm::~TFilmForm() = default;

void TFilmForm::setBrowser(QWidget* window, std::function<std::string()> currentSelection) {
  secondary_->setOwner(window);
  browserSelection_ = std::move(currentSelection);
}

void TFilmForm::Delete(const std::string& path) { Open(FilmMode::Delete, path); }
void TFilmForm::CopyF(const std::string& path) { Open(FilmMode::Copy, path); }
void TFilmForm::Rename(const std::string& path) { Open(FilmMode::Rename, path); }
void TFilmForm::MoveF(const std::string& path) { Open(FilmMode::Move, path); }
void TFilmForm::Atrib(const std::string& path) { Open(FilmMode::Attributes, path); }

void TFilmForm::Open(FilmMode mode, const std::string& path) {
  setcomps();
  const ModePlacement placement = ApplyModeLayout(c_, mode);
  RecordRequest(request_, mode, path);
  FillContents(mode);
  SetLabel(OpeningLabel(mode));
  requestOpen_ = true;
  secondary_->show(QSize(kClientWidth, placement.clientHeight));
  if (placement.focus) placement.focus->setFocus(Qt::OtherFocusReason);
  // The proposal is typed over, as in an edit entered from the keyboard.
  if (placement.focus == c_.namedit) c_.namedit->selectAll();
}

void TFilmForm::setcomps() {
  RestoreBaseLayout(c_);
  setWindowTitle(kCaption);
  // A dialog that could not read the attributes last time disabled these.
  c_.okbut->setEnabled(true);
  for (QCheckBox* box : {c_.hd, c_.ro, c_.sy, c_.ar}) box->setEnabled(true);
}

void TFilmForm::FillContents(FilmMode mode) {
  switch (mode) {
    case FilmMode::Delete: break;
    case FilmMode::Copy: SetEditText(ProposedCopyName(request_.SourceName)); break;
    case FilmMode::Rename: SetEditText({}); break;
    case FilmMode::Move:
      // Setting the directory rebuilds the list, also when it showed that one already.
      if (!c_.dirbox->setDirectory(request_.SourceDir)) c_.dirbox->refresh();
      break;
    case FilmMode::Attributes: ShowAttributes(); break;
  }
}

// Attributes that cannot be read (the file vanished, access is refused) are shown as all
// clear, and nothing can be written back: OK stays disabled, Cancel leaves.
void TFilmForm::ShowAttributes() {
  request_.FileAttrs = fileSystem_.GetFileAttributes(request_.SourcePath);
  const bool known = request_.FileAttrs != platform::attr::kInvalid;
  const auto tick = [&](QCheckBox* box, std::uint32_t bit) {
    box->setChecked(known && (request_.FileAttrs & bit) != 0);
    box->setEnabled(known);
  };
  tick(c_.ro, platform::attr::kReadOnly);
  tick(c_.hd, platform::attr::kHidden);
  tick(c_.sy, platform::attr::kSystem);
  tick(c_.ar, platform::attr::kArchive);
  c_.okbut->setEnabled(known);
}

std::string TFilmForm::OpeningLabel(FilmMode mode) const {
  const FilmRequest& r = request_;
  switch (mode) {
    case FilmMode::Delete: return DeleteQuestion(r.SourceName);
    case FilmMode::Copy: return CopyQuestion(r.SourceName);
    case FilmMode::Rename: return RenameQuestion(r.SourceName);
    case FilmMode::Move: return MoveQuestion(r.SourceName, r.SourceDir, r.SourceDir);
    case FilmMode::Attributes: break;
  }
  return AttributesQuestion(r.SourceName);
}

void TFilmForm::doit() {
  if (!requestOpen_) return;  // a second Enter after the request was carried out
  const FilmChoice choice{EditText(), c_.dirbox->directory(), TickedAttributes(), BrowserSelection()};
  const FilmOutcome outcome = CarryOut(request_, choice, fileSystem_);
  if (outcome.beep) desktop::Beep();
  if (!outcome.warning.empty()) desktop::ShowMessageBox(kWarningCaption, ShownName(outcome.warning));
  reselect_.reselectPath = outcome.reselectPath;
  reselect_.reselectPathSet = true;
  close();
}

void TFilmForm::letit() {
  reselect_.reselectPath = BrowserSelection();
  reselect_.reselectPathSet = true;
  close();
}

void TFilmForm::specf() {
  if (!request_.CopyRequested && !request_.MoveRequested) return;
  request_.ExtendedTarget = true;
  setFixedSize(kClientWidth, ApplyExtendedLayout(c_));
  // Emptied first, so that the refill always changes the text and relabels the dialog.
  SetEditText({});
  SetEditText(request_.SourceName);
}

void TFilmForm::chanlab() {
  const FilmRequest& r = request_;
  const std::string& directory = c_.dirbox->directory();
  if (r.MoveRequested && r.ExtendedTarget)
    SetLabel(ExtendedMoveLabel(r.SourcePath, ExtendedTargetPath(directory, EditText())));
  else if (r.MoveRequested)
    SetLabel(MoveQuestion(r.SourceName, r.SourceDir, directory));
  else if (r.CopyRequested && r.ExtendedTarget)
    SetLabel(ExtendedCopyLabel(r.SourcePath, ExtendedTargetPath(directory, EditText())));
}

void TFilmForm::closeEvent(QCloseEvent* event) {
  destr();
  event->accept();
}

// Also for the close box, the system menu and Alt+F4, which leave the browser's
// re-selection as it was.
void TFilmForm::destr() { requestOpen_ = false; }

std::string TFilmForm::EditText() const {
  const QString shown = c_.namedit->text();
  return shown == ShownName(editText_) ? editText_ : Raw(shown);
}

void TFilmForm::SetEditText(const std::string& raw) {
  editText_ = raw;  // first: the change handler reads it
  c_.namedit->setText(ShownName(raw));
}

void TFilmForm::SetLabel(const std::string& raw) { c_.msg->setText(ShownName(raw)); }

bool TFilmForm::FiltersSeparators() const { return request_.ExtendedTarget || request_.RenameRequested; }

std::uint32_t TFilmForm::TickedAttributes() const {
  std::uint32_t ticked = 0;
  if (c_.ro->isChecked()) ticked |= platform::attr::kReadOnly;
  if (c_.hd->isChecked()) ticked |= platform::attr::kHidden;
  if (c_.sy->isChecked()) ticked |= platform::attr::kSystem;
  if (c_.ar->isChecked()) ticked |= platform::attr::kArchive;
  return ticked;
}

std::string TFilmForm::BrowserSelection() const { return browserSelection_ ? browserSelection_() : std::string(); }

}  // namespace tarvik::ui
