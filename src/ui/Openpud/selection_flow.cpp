#include "ui/Openpud/selection_flow.h"

#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include "core/damage_reason.h"
#include "core/user_file_reader.h"
#include "core/windows1252.h"
#include "platform/desktop/message_box.h"
#include "platform/native_path.h"
#include "platform/read_error.h"
#include "ui/Openpud/minimap_frame.h"
#include "ui/Openpud/name_label_text.h"
#include "ui/controls/bevel_panel.h"
#include "ui/controls/directory_list_box.h"
#include "ui/controls/drive_combo_box.h"
#include "ui/controls/file_list_box.h"
#include "ui/controls/filter_combo_box.h"
#include "ui/controls/image_box.h"
#include "ui/controls/qt_conversions.h"
#include "ui/controls/text_label.h"
#include "ui/program_texts.h"

namespace tarvik::ui {
namespace {


// Panel texts come from the file in its own code page.
QString FromFileText(const std::string& text) { return QString::fromStdString(Windows1252ToUtf8(text)); }

}  // namespace

SelectionFlow::SelectionFlow(const BrowserControls& controls, MinimapFrame& frame,
                             TUserFileInfo& info, ReselectRequest& reselect,
                             platform::FileSystem& fileSystem)
    : c_(controls), frame_(frame), info_(info), reselect_(reselect), fileSystem_(fileSystem) {}

void SelectionFlow::otevreni() {
  const std::string path = c_.Listbox->currentFilePath();
  c_.Namlab->setText(NameLabelText(ShownName(path)));
  c_.Namlab->setToolTip(ShownName(path));
  c_.Waitimg->hide();
  c_.Coruptimg->hide();
  // Nothing chosen: there is nothing to read, and no warning about a nameless file; no
  // panel or command may go on describing the file shown before.
  if (path.empty()) {
    ShowNoFile();
    return;
  }

  try {
    if (ReadUserFile(path, info_, *this, fileSystem_) == TReadResult::CannotOpen)
      SetCommandsEnabled(false);  // the panels still describe the file before
  } catch (const platform::ReadError& error) {
    // The device failed under the reader or the renderer: say what the system says and
    // carry on. The buttons would otherwise act on a file that was never read whole.
    SetCommandsEnabled(false);
    desktop::ShowMessageBox(kApplicationTitle, QString::fromLocal8Bit(error.what()));
  }
}

void SelectionFlow::checkfnn(QWidget* newFocus) {
  const std::string path = TypedPath();
  if (!fileSystem_.FileExists(path)) {
    const bool toFileControl = newFocus == c_.Dirbox || newFocus == c_.Listbox ||
                               newFocus == c_.Drivebox || newFocus == c_.Filterbox;
    // The user went on to choose with the file controls: the unfinished name gives way to
    // the name of the file shown.
    if (toFileControl) {
      c_.Listbox->restoreFileNameEdit();
      return;
    }
    c_.Filnam->setFocus(Qt::OtherFocusReason);
    WarnMissingTypedFile(QStringLiteral(" does not Exist !"));
    return;
  }
  SelectPath(path);
  otevreni();
}

bool SelectionFlow::entopen(const QKeyEvent& key) {
  if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
    const std::string path = TypedPath();
    if (fileSystem_.FileExists(path)) {
      SelectPath(path);
      otevreni();
    } else {
      WarnMissingTypedFile(QStringLiteral(" does Not Exist !"));
    }
    return true;
  }
  return key.text() == QStringLiteral("/") || key.text() == QStringLiteral("\\");
}

void SelectionFlow::afterchk() {
  if (!reselect_.reselectPathSet) reselect_.reselectPath = c_.Listbox->currentFilePath();
  reselect_.reselectPathSet = false;

  const bool reselectExists = !reselect_.reselectPath.empty() && fileSystem_.FileExists(reselect_.reselectPath);
  int rememberedRow = -1;
  if (!reselectExists && c_.Listbox->currentRow() >= 0) {
    // The file manager has just deleted or moved the current file.
    c_.Allmap->hide();
    c_.unitmap->hide();
    c_.Terrmap->hide();
    SetCommandsEnabled(false);
    rememberedRow = c_.Listbox->currentRow();
    c_.Namlab->setText(QStringLiteral("File Name :"));
    c_.Era->setCaption(QStringLiteral(" File Era"));
    c_.Dims->setCaption(QStringLiteral(" Map Dimensions"));
    c_.Descript->setCaption(QStringLiteral("File Description"));
  }

  if (reselectExists) {
    c_.Listbox->refresh();
    SelectPath(reselect_.reselectPath);
    otevreni();
    c_.Listbox->setCurrentFileName(platform::FileNameOf(reselect_.reselectPath));
    c_.Listbox->setFocus(Qt::OtherFocusReason);
    return;
  }

  c_.Listbox->refresh();
  // Without a file that was current before (as at start), nothing is chosen for the user.
  if (rememberedRow < 0) return;
  if (c_.Listbox->count() == 0) {
    // Nothing is left to show: neither the name's hint nor the status may name the gone file.
    c_.Namlab->setToolTip(QString());
    c_.Statpan->setCaption(kChooseFileStatus);
    SetStatusTip(QString());
    return;
  }
  c_.Listbox->setCurrentRow(std::min(rememberedRow, c_.Listbox->count() - 1));
  otevreni();
  c_.Listbox->setFocus(Qt::OtherFocusReason);
}

void SelectionFlow::ShowNoFile() {
  c_.Namlab->setToolTip(QString());
  c_.Namlab->setText(QStringLiteral("File Name :"));
  ResetPanels();
  SetCommandsEnabled(false);
  frame_.HideMaps();
  info_.MapPending = true;
}

void SelectionFlow::ResetPanels() {
  c_.Descript->setCaption(QStringLiteral(" Description : ---"));
  c_.Era->setCaption(QStringLiteral(" Terrain :        ---"));
  c_.Dims->setCaption(QStringLiteral(" Dimensions : ---"));
  c_.Statpan->setCaption(kChooseFileStatus);
  SetStatusTip(QString());
}

void SelectionFlow::OnWarning(const std::string& text) {
  desktop::ShowMessageBox(kWarningCaption, ShownName(text));
}

void SelectionFlow::OnDescription(const std::string& text) {
  c_.Descript->setCaption(FromFileText(text));
  c_.Descript->repaint();
}

void SelectionFlow::OnDimensions(const std::string& text) {
  c_.Dims->setCaption(FromFileText(text));
  c_.Dims->repaint();
}

void SelectionFlow::OnEra(const std::string& text) {
  c_.Era->setCaption(FromFileText(text));
  c_.Era->repaint();
}

void SelectionFlow::OnDrawMinimap(const TMinimapRequest& request) { frame_.ShowMinimap(request); }

void SelectionFlow::OnVerdict(TReadResult verdict, const std::string& statusText) {
  c_.Statpan->setCaption(FromFileText(statusText));
  // Which check a damaged file failed, for whoever sorts a big collection. The record
  // keeps the reason of an earlier file when no kind test matched, so only the damage
  // verdicts consult it.
  const bool damaged = verdict == TReadResult::CorruptedScenario || verdict == TReadResult::CorruptedSavegame;
  SetStatusTip(damaged ? QString::fromUtf8(DamageReasonText(info_.Damage)) : QString());
  switch (verdict) {
    case TReadResult::NotWarcraftFile:
      SetCommandsEnabled(false);
      frame_.ShowNotWarcraftFile();
      break;
    case TReadResult::CorruptedScenario:
      SetCommandsEnabled(false);
      frame_.ShowCorruptedFile();
      break;
    case TReadResult::CorruptedSavegame:
      SetCommandsEnabled(false);
      break;
    case TReadResult::ValidScenario:
    case TReadResult::ValidSavegame:
      SetCommandsEnabled(true);
      break;
    case TReadResult::CannotOpen:
      break;
  }
}

std::string SelectionFlow::TypedPath() const {
  const QString typed = c_.Filnam->text();
  if (typed.isEmpty()) return {};
  if (typed.startsWith(QChar::fromLatin1(platform::kPathSeparator))) return QFile::encodeName(typed).toStdString();
  return platform::JoinPath(c_.Listbox->directory(), c_.Listbox->rawNameOf(typed));
}

void SelectionFlow::SelectPath(const std::string& path) {
  std::string folder = platform::ParentDirOf(path);
  if (folder.empty()) folder = fileSystem_.WorkingDirectory();
  if (folder != c_.Listbox->directory() && !c_.Dirbox->setDirectory(folder))
    c_.Listbox->setDirectory(folder);
  if (!c_.Listbox->setCurrentFileName(platform::FileNameOf(path))) c_.Listbox->setCurrentRow(-1);
  // The typed text gives way to the list's spelling of the name, or to the mask.
  c_.Listbox->restoreFileNameEdit();
}

// Screen readers read the tooltip as the panel's description; both say the same.
void SelectionFlow::SetStatusTip(const QString& tip) {
  c_.Statpan->setToolTip(tip);
  c_.Statpan->setAccessibleDescription(tip);
}

void SelectionFlow::SetCommandsEnabled(bool enabled) {
  c_.Open->setEnabled(enabled);
  c_.More->setEnabled(enabled);
  // The zoom view, too, acts only on a valid file shown: not on the minimap that a damaged
  // savegame leaves from the file before, nor on the navy ground of a damaged scenario.
  if (!enabled) info_.MapValid = false;
}

void SelectionFlow::WarnMissingTypedFile(const QString& ending) {
  desktop::ShowMessageBox(kWarningCaption, QStringLiteral("File ") + c_.Filnam->text() + ending);
}

}  // namespace tarvik::ui
