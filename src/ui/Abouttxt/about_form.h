#pragma once

#include <QImage>
#include <QLocale>
#include <QPoint>
#include <QWidget>

#include <memory>

#include "minimap/image.h"
#include "ui/Abouttxt/browser_access.h"

class QPushButton;

namespace tarvik::ui {

class Bevel;
class ImageBox;
class SecondaryWindow;
class TextLabel;

/// The small reusable window: About box, zoom view and additional-information window.
/// Created hidden at start and never destroyed before the program ends. Each purpose
/// lays the same controls out afresh, so nothing of an earlier use shows through. It is
/// modeless; it comes and goes as a secondary window of the browser window: while it is
/// shown the browser is disabled, and however it goes away (the "Close" button, Enter, the
/// close box) the browser gets its input back.
class Taboutform : public QWidget {
  Q_OBJECT

 public:
  explicit Taboutform(QWidget* parent = nullptr);
  ~Taboutform() override;

  /// The browser window this window serves; without one, only the About box opens.
  void setBrowser(std::unique_ptr<BrowserAccess> browser);
  BrowserAccess* browser() const { return browser_.get(); }

  /// The locale whose short date and long time formats write the file's date in the
  /// information window; the user's own unless a test puts another in.
  void setDateLocale(const QLocale& locale) { dateLocale_ = locale; }

  /// The About box.
  void aboutb();
  /// The zoom view of `source`, one of the browser's 128 × 128 minimap pictures; nothing
  /// happens unless a valid file has been read and drawn (`MapValid`).
  void showbig(const QImage& source);
  /// The zoom view of the picture the browser's display check boxes choose; none when
  /// both are cleared.
  void fbshowbig();
  /// The additional-information window for the record and the browser's selection.
  void OKend();

  /// The pointer moved to `position` over the zoom view's picture.
  void movm(QPoint position);

  /// "Close": closes the window; the browser window gets its input back.
  void ende();

  // The controls under the names the window was designed with, for tests and tools.
  Bevel* bev() const { return bev_; }
  ImageBox* img1() const { return img1_; }
  ImageBox* img2() const { return img2_; }
  ImageBox* img3() const { return img3_; }
  TextLabel* lab1() const { return lab1_; }
  TextLabel* lab2() const { return lab2_; }
  TextLabel* lab3() const { return lab3_; }
  QPushButton* exbut() const { return exbut_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CreateControls();
  /// Gives the window its client size and shows it in front of the browser window.
  void ShowCentred(QSize clientSize);
  /// A key pressed on the window or on "Close": Enter closes, every other key (Escape
  /// among them) does nothing.
  bool chkey(const QKeyEvent& key);

  std::unique_ptr<BrowserAccess> browser_;
  SecondaryWindow* secondary_ = nullptr;
  QLocale dateLocale_ = QLocale::system();
  /// The source of the zoom view, as the pointer identification reads it.
  Image zoomSource_;
  int zoomSide_ = 0;

  Bevel* bev_ = nullptr;
  ImageBox* img1_ = nullptr;
  ImageBox* img2_ = nullptr;
  ImageBox* img3_ = nullptr;
  TextLabel* lab1_ = nullptr;
  TextLabel* lab2_ = nullptr;
  TextLabel* lab3_ = nullptr;
  QPushButton* exbut_ = nullptr;
};

}  // namespace tarvik::ui
