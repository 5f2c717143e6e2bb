#include "ui/program_windows.h"

#include "ui/Abouttxt/about_form.h"
#include "ui/Fileman/film_form.h"
#include "ui/Openpud/commands.h"
#include "ui/Openpud/open_war.h"
#include "ui/controls/accessible_roles.h"
#include "ui/controls/file_list_box.h"
#include "ui/controls/secondary_window.h"
#include "ui/open_war_access.h"

namespace tarvik::ui {

ProgramWindows::ProgramWindows(platform::FileSystem& fileSystem) : fileSystem_(fileSystem) {
  InstallAccessibleRoles();
  openWar_ = std::make_unique<TOpenWar>(info_, reselect_, fileSystem_);
  filmForm_ = std::make_unique<TFilmForm>(reselect_, fileSystem_);
  filmForm_->setBrowser(openWar_.get(), [this] { return openWar_->controls().Listbox->currentFilePath(); });
  aboutform_ = std::make_unique<Taboutform>();
  ConnectSmallWindow(*openWar_, *aboutform_);
  commands_ = std::make_unique<BrowserCommands>(*openWar_, *filmForm_, fileSystem_,
                                                [this] { aboutform_->fbshowbig(); });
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
  CentreOnScreen(*openWar_, openWar_->screen());
  openWar_->show();
  openWar_->raise();
  openWar_->activateWindow();
}

}  // namespace tarvik::ui
