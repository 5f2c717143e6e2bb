#include "about_test_support.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>

#include "ui/controls/bevel.h"
#include "ui/controls/image_box.h"
#include "ui/controls/text_label.h"

namespace tarvik::test {

SmallWindowTest::SmallWindowTest() : form_(std::make_unique<ui::Taboutform>()) {
  auto browser = std::make_unique<StandInBrowser>();
  // Fetched before the move below empties `browser`. The form owns the object from then on, so
  // this pointer is good for as long as form_ lives.
  browser_ = browser.get();
  browser_->info.MapValid = true;
  browser_->info.Dimension = 128;
  for (QImage& picture : browser_->pictures) picture = Filled(QSize(128, 128), qRgb(128, 128, 128));
  browser_->window().resize(200, 100);
  browser_->window().show();
  form_->setBrowser(std::move(browser));
}

std::unique_ptr<StandInBrowser> StandInBrowser::Copy() const {
  auto copy = std::make_unique<StandInBrowser>();
  copy->info = info;
  copy->path = path;
  copy->units = units;
  copy->terrain = terrain;
  copy->pictures = pictures;
  return copy;
}

// Closes the form while its browser and the beep handler still exist; the members are destroyed
// only after this body.
SmallWindowTest::~SmallWindowTest() { form_->close(); }


QImage Filled(QSize size, QRgb colour) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

void MovePointer(ui::ImageBox& image, QPoint position, Qt::MouseButtons buttons) {
  QMouseEvent move(QEvent::MouseMove, QPointF(position), QPointF(image.mapToGlobal(position)),
                   Qt::NoButton, buttons, Qt::NoModifier);
  // Delivered at once and not queued, so a test can check the labels on its next line.
  QApplication::sendEvent(&image, &move);
}

namespace {

ControlState StateOfControl(const QWidget& control, const QString& text) {
  // A child also counts as invisible while its window is hidden, so a snapshot is meaningful only
  // while the form is open.
  if (!control.isVisible()) return {control.objectName(), {}, false, {}};
  return {control.objectName(), control.geometry(), true, text};
}

}  // namespace

FormState StateOf(const ui::Taboutform& form) {
  FormState state{form.windowTitle(), form.size(), {},
                  form.img1()->isVisible() ? form.img1()->picture() : QImage()};
  // Vectors compare position by position, so the order here must stay fixed.
  state.controls = {StateOfControl(*form.bev(), {}),
                    StateOfControl(*form.img1(), form.img1()->description()),
                    StateOfControl(*form.img2(), form.img2()->description()),
                    StateOfControl(*form.img3(), form.img3()->description()),
                    StateOfControl(*form.lab1(), form.lab1()->text()),
                    StateOfControl(*form.lab2(), form.lab2()->text()),
                    StateOfControl(*form.lab3(), form.lab3()->text()),
                    StateOfControl(*form.exbut(), form.exbut()->text())};
  return state;
}

void PrintTo(const FormState& state, std::ostream* out) {
  *out << '"' << state.title.toStdString() << "\" " << state.clientSize.width() << 'x'
       << state.clientSize.height();
  for (const ControlState& c : state.controls) {
    QString text = c.text;
    // Written out as two characters, since a raw carriage return would make a terminal overwrite
    // the line.
    text.replace(QChar(u'\r'), QStringLiteral("\\r"));
    *out << "\n  " << c.name.toStdString() << " (" << c.geometry.x() << ',' << c.geometry.y() << ' '
         << c.geometry.width() << 'x' << c.geometry.height() << ") " << (c.visible ? "shown" : "hidden")
         << " \"" << text.toStdString() << '"';
  }
}

}  // namespace tarvik::test
