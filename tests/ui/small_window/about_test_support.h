#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "minimap/image.h"
#include "platform/desktop/beep.h"
#include "ui/Abouttxt/about_form.h"
#include "ui/Abouttxt/browser_access.h"

namespace tarvik::ui {
class ImageBox;
}

namespace tarvik::test {

/// A browser window for the small window to serve: a plain window, a record, a selection,
/// the two check boxes and three pictures, all set by the test.
class StandInBrowser final : public ui::BrowserAccess {
 public:
  QWidget& window() override { return window_; }
  TUserFileInfo& userFileInfo() override { return info; }
  std::string selectedPath() const override { return path; }
  bool unitsTicked() const override { return units; }
  bool terrainTicked() const override { return terrain; }
  QImage minimapPicture(ui::MinimapView view) const override { return pictures[static_cast<int>(view)]; }

  /// Another stand-in with the same record, selection, check boxes and pictures.
  std::unique_ptr<StandInBrowser> Copy() const;

  TUserFileInfo info;
  std::string path;
  bool units = true;
  bool terrain = true;
  /// By MinimapView: combined, terrain, units.
  std::array<QImage, 3> pictures;

 private:
  QWidget window_;
};

/// A small window serving a stand-in browser, which is shown, enabled and holds a valid
/// 128 × 128 map; closed and destroyed after each test.
class SmallWindowTest : public ::testing::Test {
 protected:
  SmallWindowTest();
  ~SmallWindowTest() override;

  ui::Taboutform& Form() { return *form_; }
  StandInBrowser& Browser() { return *browser_; }
  QWidget& BrowserWindow() { return browser_->window(); }
  int Beeps() const { return beeps_; }

 private:
  int beeps_ = 0;
  desktop::ScopedBeepHandler beep_{[this] { ++beeps_; }};
  std::unique_ptr<ui::Taboutform> form_;
  StandInBrowser* browser_ = nullptr;
};

/// A picture of `size` in one colour.
QImage Filled(QSize size, QRgb colour);

/// Moves the pointer to `position` over `image` as the window system reports it: a
/// QMouseEvent through the application, which reaches the control only when it tracks
/// the mouse or a button is held.
void MovePointer(ui::ImageBox& image, QPoint position, Qt::MouseButtons buttons = Qt::NoButton);

/// What one control shows: where it is, whether it is visible, its text.
struct ControlState {
  QString name;
  QRect geometry;
  bool visible = false;
  QString text;
  friend bool operator==(const ControlState&, const ControlState&) = default;
};

/// Everything the small window shows, for comparing two layouts. A hidden control counts
/// only as hidden: what it would show does not matter.
struct FormState {
  QString title;
  QSize clientSize;
  std::vector<ControlState> controls;
  QImage img1Picture;
  friend bool operator==(const FormState&, const FormState&) = default;
};

FormState StateOf(const ui::Taboutform& form);

void PrintTo(const FormState& state, std::ostream* out);

}  // namespace tarvik::test
