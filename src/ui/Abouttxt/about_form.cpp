#include "ui/Abouttxt/about_form.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>

#include "ui/Abouttxt/classic_tab_stops.h"
#include "ui/controls/bevel.h"
#include "ui/controls/image_box.h"
#include "ui/controls/secondary_window.h"
#include "ui/controls/text_label.h"
#include "ui/resources/artwork.h"
#include "ui/window_style.h"

namespace tarvik::ui {
namespace {

constexpr QSize kDesignedClientSize(244, 155);
constexpr QPoint kDesignedPosition(204, 170);
constexpr int kEmblemSize = 32;

template <typename Control>
Control* Place(Control* control, const char* name, int left, int top, int width, int height) {
  control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(left, top, width, height);
  return control;
}

// A picture with transparent parts laid on the window's surface, as an image control
// with a transparent picture shows it.
QImage OnSurface(const QImage& picture, const QColor& surface) {
  QImage laid(picture.size(), QImage::Format_RGB32);
  laid.fill(surface);
  QPainter painter(&laid);
  painter.drawImage(0, 0, picture);
  return laid;
}

TextLabel* Label(QWidget& window, const char* name, int left) {
  auto* label = Place(new TextLabel(QString::fromLatin1(name), &window), name, left, 128, 20, 13);
  label->setFillsBackground(true);
  label->setTabStopDistance(ClassicTabStopDistance(window.font()));
  return label;
}

}  // namespace

Taboutform::Taboutform(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("aboutform"));
  setWindowTitle(QStringLiteral("Tarvik "));
  setWindowIcon(artwork::MapRollIcon());
  setFont(WindowFont());
  setPalette(ClassicPalette());
  setAutoFillBackground(true);
  setFixedSize(kDesignedClientSize);
  move(kDesignedPosition);
  secondary_ = new SecondaryWindow(*this);
  CreateControls();
}

Taboutform::~Taboutform() = default;

void Taboutform::setBrowser(std::unique_ptr<BrowserAccess> browser) {
  browser_ = std::move(browser);
  secondary_->setOwner(browser_ ? &browser_->window() : nullptr);
}

// In the designed stacking order, bottom to top: later controls cover earlier ones.
void Taboutform::CreateControls() {
  const QColor surface = palette().color(QPalette::Window);
  bev_ = Place(new Bevel(BevelCut::Lowered, this), "bev", 56, 8, 25, 25);

  img1_ = Place(new ImageBox(QSize(25, 25), this), "img1", 16, 8, 25, 25);
  // The zoom view names what lies under the pointer without a button held.
  img1_->setMouseTracking(true);
  connect(img1_, &ImageBox::mouseMoved, this, &Taboutform::movm);

  img2_ = Place(new ImageBox(QSize(129, 25), this), "img2", 96, 8, 129, 25);
  img2_->setPicture(OnSurface(artwork::Logo(), surface));
  img2_->setDescription(QStringLiteral("Tarvik logo"));

  img3_ = Place(new ImageBox(QSize(49, 49), this), "img3", 16, 40, 49, 49);
  img3_->setPicture(OnSurface(artwork::Emblem(kEmblemSize), surface));
  img3_->setDescription(QStringLiteral("Tarvik emblem: a magnifying glass over a rolled-up map"));

  lab1_ = Label(*this, "lab1", 16);
  lab2_ = Label(*this, "lab2", 48);
  lab3_ = Label(*this, "lab3", 80);

  exbut_ = Place(new QPushButton(QStringLiteral("Close"), this), "exbut", 144, 120, 80, 25);
  exbut_->setAutoDefault(false);
  connect(exbut_, &QPushButton::clicked, this, &Taboutform::ende);
}

void Taboutform::ShowCentred(QSize clientSize) { secondary_->show(clientSize); }

void Taboutform::ende() { close(); }

bool Taboutform::chkey(const QKeyEvent& key) {
  if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) return false;
  ende();
  return true;
}

// "Close" ignores Enter (it is no dialog's default button), so the key comes here from
// the button as well as from the window itself.
void Taboutform::keyPressEvent(QKeyEvent* event) {
  if (chkey(*event)) return;
  // Escape and every other key do nothing; they go no further either.
  event->accept();
}

}  // namespace tarvik::ui
