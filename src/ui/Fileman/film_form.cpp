#include "ui/Fileman/film_form.h"

#include "ui/resources/artwork.h"
#include "ui/window_style.h"

namespace tarvik::ui {

TFilmForm::TFilmForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setWindowTitle(QStringLiteral("Tarvik File Manager"));
  setWindowIcon(artwork::MapRollIcon());
  setFont(WindowFont());
  setFixedSize(342, 246);
}

}  // namespace tarvik::ui
