/*
 * Gives the small window access to the browser window and routes the browser's signals to it.
 * OpenWarAccess keeps only a reference, so its answers reflect the browser's controls at the
 * moment of the call, and the browser must outlive it. ConnectSmallWindow installs that access
 * before making the connections.
 */
#include "ui/open_war_access.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>

#include "ui/Abouttxt/about_form.h"
#include "ui/Openpud/open_war.h"
#include "ui/controls/file_list_box.h"
#include "ui/controls/image_box.h"

namespace tarvik::ui {

QWidget& OpenWarAccess::window() { return openWar_; }

TUserFileInfo& OpenWarAccess::userFileInfo() { return openWar_.userFileInfo(); }

std::string OpenWarAccess::selectedPath() const { return openWar_.controls().Listbox->currentFilePath(); }

bool OpenWarAccess::unitsTicked() const { return openWar_.controls().Dispunit->isChecked(); }

bool OpenWarAccess::terrainTicked() const { return openWar_.controls().Dispterr->isChecked(); }

QImage OpenWarAccess::minimapPicture(MinimapView view) const {
  const BrowserControls& c = openWar_.controls();
  switch (view) {
    // QImage shares its pixels until one side writes, so returning it by value is cheap and later
    // painting on the canvas does not alter the caller's image.
    case MinimapView::Combined: return c.Allmap->picture();
    case MinimapView::Terrain: return c.Terrmap->picture();
    case MinimapView::Units: return c.unitmap->picture();
  }
  // Reached for a value the switch does not name; the caller gets a null image.
  return {};
}

void ConnectSmallWindow(TOpenWar& openWar, Taboutform& aboutform) {
  aboutform.setBrowser(std::make_unique<OpenWarAccess>(openWar));
  const BrowserControls& c = openWar.controls();
  Taboutform* form = &aboutform;
  // The lambda reads the picture at the double click, not now. With form as context, the
  // connection ends when the form is destroyed.
  for (ImageBox* map : {c.Allmap, c.Terrmap, c.unitmap})
    QObject::connect(map, &ImageBox::doubleClicked, form, [form, map] { form->showbig(map->picture()); });
  QObject::connect(c.Listbox, &FileListBox::fileDoubleClicked, form, &Taboutform::fbshowbig);
  QObject::connect(c.Logo, &ImageBox::clicked, form, &Taboutform::aboutb);
  QObject::connect(c.Logo, &ImageBox::doubleClicked, form, &Taboutform::aboutb);
  QObject::connect(openWar.popupMenu().Aboutm, &QAction::triggered, form, &Taboutform::aboutb);
  QObject::connect(c.More, &QPushButton::clicked, form, &Taboutform::OKend);
}

}  // namespace tarvik::ui
