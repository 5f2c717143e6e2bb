// The additional-information window: one block of tab-aligned text about the selected
// file, with the file's base name over the start of its first line.
#include <QPushButton>

#include "platform/desktop/beep.h"
#include "ui/Abouttxt/about_form.h"
#include "ui/Abouttxt/info_window_text.h"
#include "ui/controls/bevel.h"
#include "ui/controls/image_box.h"
#include "ui/controls/text_label.h"

namespace tarvik::ui {

void Taboutform::OKend() {
  if (!browser_) return;
  TUserFileInfo& info = browser_->userFileInfo();
  info.MapValid = true;
  const QString dateText = CreatedDateText(info.FileDate, dateLocale_);
  info.FilePath = browser_->selectedPath();
  const QString infoText = InfoWindowText(info, dateText);
  desktop::Beep();

  setWindowTitle(QStringLiteral("Tarvik Additional Information"));
  lab1_->move(10, 10);
  // The break that ends the last line starts no empty line of its own, as in the classic
  // label, so "Close" sits 20 pixels below the last line of text.
  lab1_->setText(infoText.endsWith(QChar(u'\r')) ? infoText.chopped(1) : infoText);
  lab1_->show();
  lab2_->move(10, 10);
  lab2_->setText(BaseNameText(info.FilePath));
  lab2_->show();
  lab3_->hide();
  // "Close" lines its right edge up with the text's, 20 pixels below it.
  exbut_->setGeometry(lab1_->width() - 70, lab1_->height() + 30, 80, 25);
  exbut_->setText(QStringLiteral("Close"));
  img1_->hide();
  img2_->hide();
  img3_->hide();
  bev_->hide();
  ShowCentred(lab1_->size() + QSize(20, 65));
  exbut_->setFocus(Qt::OtherFocusReason);
}

}  // namespace tarvik::ui
