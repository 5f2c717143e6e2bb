#pragma once

#include "ui/Abouttxt/browser_access.h"

namespace tarvik::ui {

class TOpenWar;
class Taboutform;

/// The browser window as the small reusable window sees it.
class OpenWarAccess final : public BrowserAccess {
 public:
  explicit OpenWarAccess(TOpenWar& openWar) : openWar_(openWar) {}

  QWidget& window() override;
  TUserFileInfo& userFileInfo() override;
  std::string selectedPath() const override;
  bool unitsTicked() const override;
  bool terrainTicked() const override;
  QImage minimapPicture(MinimapView view) const override;

 private:
  TOpenWar& openWar_;
};

/// Makes `aboutform` serve `openWar`: a click or double click on the logo and the popup
/// menu's "About..." open the About box, a double click on a minimap image or on the file
/// list opens the zoom view, "More Info" opens the information window.
void ConnectSmallWindow(TOpenWar& openWar, Taboutform& aboutform);

}  // namespace tarvik::ui
