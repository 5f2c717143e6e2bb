// The About box: the emblem at the top left, the version text beside it, the logo under
// it, the usage text below, "Close" at the bottom right.
#include <QPushButton>

#include "about_facts.h"
#include "ui/Abouttxt/about_form.h"
#include "ui/Abouttxt/about_texts.h"
#include "ui/controls/bevel.h"
#include "ui/controls/image_box.h"
#include "ui/controls/text_label.h"

namespace tarvik::ui {

QString AboutVersionText() {
  return QStringLiteral("Tarvik " TARVIK_VERSION_TEXT "\rWarcraft II User Files Browser");
}

QString AboutUsageText() {
  return QStringLiteral("How to Use Tarvik please refer README.md\rinstalled in ") +
         QString::fromUtf8(TARVIK_INSTALLED_DOC_DIR);
}

void Taboutform::aboutb() {
  ShowCentred(QSize(275, 320));
  exbut_->move(182, 287);
  exbut_->setText(QStringLiteral("Close"));
  setWindowTitle(QStringLiteral("Tarvik About... Box"));
  lab2_->show();
  lab3_->hide();
  img1_->hide();
  img2_->move(50, 70);
  img2_->show();
  img3_->move(10, 20);
  img3_->show();
  bev_->hide();
  lab1_->move(50, 10);
  lab1_->setText(AboutVersionText());
  lab1_->show();
  lab2_->move(10, 110);
  lab2_->setText(AboutUsageText());
  exbut_->setFocus(Qt::OtherFocusReason);
}

}  // namespace tarvik::ui
