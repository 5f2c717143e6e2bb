#pragma once

#include <QDialog>

namespace tarvik::ui {

/// The small reusable window: About box, zoom view and additional-information window.
/// Created hidden at start; each use lays it out afresh.
class Taboutform : public QDialog {
  Q_OBJECT

 public:
  explicit Taboutform(QWidget* parent = nullptr);
};

}  // namespace tarvik::ui
