#pragma once

#include <QDialog>

namespace tarvik::ui {

/// The file-manager dialog. Created hidden at start and reused for every request.
class TFilmForm : public QDialog {
  Q_OBJECT

 public:
  explicit TFilmForm(QWidget* parent = nullptr);
};

}  // namespace tarvik::ui
