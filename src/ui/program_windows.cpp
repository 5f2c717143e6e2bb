#include "ui/program_windows.h"

#include <QScreen>

#include "ui/Abouttxt/about_form.h"
#include "ui/Abouttxt/open_war_access.h"
#include "ui/Fileman/film_form.h"
#include "ui/Openpud/commands.h"
#include "ui/Openpud/open_war.h"
#include "ui/controls/accessible_roles.h"
#include "ui/controls/file_list_box.h"

namespace tarvik::ui {

ProgramWindows::ProgramWindows() {
  InstallAccessibleRoles();
  openWar_ = std::make_unique<TOpenWar>(info_, reselect_);
  filmForm_ = std::make_unique<TFilmForm>(reselect_);
  filmForm_->setBrowser(openWar_.get(), [this] { return openWar_->controls().Listbox->currentFilePath(); });
  aboutform_ = std::make_unique<Taboutform>();
  ConnectSmallWindow(*openWar_, *aboutform_);
  commands_ = std::make_unique<BrowserCommands>(*openWar_, *filmForm_, *aboutform_);
  openWar_->watchSecondaryWindow(filmForm_.get());
  openWar_->watchSecondaryWindow(aboutform_.get());
}

// The secondary windows go first; the browser window, created first, goes last.
ProgramWindows::~ProgramWindows() {
  commands_.reset();
  aboutform_.reset();
  filmForm_.reset();
  openWar_.reset();
}

void ProgramWindows::ShowMainWindow() {
  if (const QScreen* screen = openWar_->screen()) {
    QRect placed = openWar_->geometry();
    placed.moveCenter(screen->availableGeometry().center());
    openWar_->move(placed.topLeft());
  }
  openWar_->show();
  openWar_->raise();
  openWar_->activateWindow();
}

}  // namespace tarvik::ui
