#include "ui/Abouttxt/about_form.h"

#include "ui/resources/artwork.h"
#include "ui/window_style.h"

namespace tarvik::ui {

Taboutform::Taboutform(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setWindowTitle(QStringLiteral("Tarvik "));
  setWindowIcon(artwork::MapRollIcon());
  setFont(WindowFont());
  setFixedSize(244, 155);
  move(204, 170);
}

}  // namespace tarvik::ui
