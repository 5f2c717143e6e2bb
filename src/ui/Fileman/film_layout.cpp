// Where the file manager's controls sit in each mode. Positions are client pixels
// (left, top, width × height); the form is 342 pixels wide in every mode.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <iterator>

#include "ui/Fileman/film_controls.h"
#include "ui/controls/directory_list_box.h"
#include "ui/controls/drive_combo_box.h"
#include "ui/controls/image_box.h"
#include "ui/controls/text_label.h"
#include "ui/resources/warning_sign.h"

namespace tarvik::ui {
namespace {

// Compared only with tops, which are never negative in the table, so it cannot be mistaken for a
// position.
constexpr int kHidden = -1;
// Has the same value as `kHidden` but applies to `msgHeight` alone.
constexpr int kUnchanged = -1;

/// One column of the layout table: tops in client pixels, kHidden for a hidden control.
struct ModeLayout {
  // Not applied here: `ApplyModeLayout` returns it, and the caller sizes the window.
  int clientHeight;
  int okTop;
  int cancelTop;
  int imgTop;
  int msgTop;
  int msgHeight;  // kUnchanged: as the last mode left it
  int editTop;
  int dirTop;
  int driveTop;
  int specialTop;
  const char* specialCaption;
  // Only the visibility is in the table; the tops of the boxes are set in `ApplyModeLayout`.
  bool checkBoxes;
};

// Indexed by FilmMode.
constexpr ModeLayout kLayouts[] = {
    // height ok   cancel img msg  msg height  edit     dir      drive    special  caption          checks
    {100,     17,  58,    32, 17,  kUnchanged, kHidden, kHidden, kHidden, kHidden, "",              false},  // delete
    {100,     7,   37,    32, 17,  kUnchanged, 70,      kHidden, kHidden, 68,      "Directory ...", false},  // copy
    {100,     17,  58,    32, 17,  kUnchanged, 70,      kHidden, kHidden, kHidden, "",              false},  // rename
    {200,     100, 131,   20, 20,  120,        kHidden, 103,     165,     163,     "Filename ...",  false},  // move
    {140,     65,  100,   20, 17,  kUnchanged, kHidden, kHidden, kHidden, kHidden, "",              true},   // attributes
};
// With Attributes as the last mode, a missing or extra row stops the build. The order of the rows
// is not checked and must follow the enum by hand.
static_assert(std::size(kLayouts) == static_cast<std::size_t>(FilmMode::Attributes) + 1);

// Returns the control in its own type, so that creating, naming and placing it fit in one
// expression.
template <typename Control>
Control* Place(Control* control, const char* name, int left, int top, int width, int height) {
  control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(left, top, width, height);
  return control;
}

QCheckBox* AttributeBox(QWidget& form, const char* name, const QString& text, int left, int top) {
  return Place(new QCheckBox(text, &form), name, left, top, 73, 17);
}

// The left edge is kept, so a mode changes only the height at which a control sits; horizontal
// places come from `BuildFilmControls` and `RestoreBaseLayout`.
void MoveTop(QWidget* control, int top) { control->move(control->x(), top); }

// Shown at `top`, or hidden when the table says so.
void PlaceOrHide(QWidget* control, int top) {
  // A hidden control keeps its last position, and -1 never reaches `move`.
  control->setVisible(top != kHidden);
  if (top != kHidden) MoveTop(control, top);
}

}  // namespace

// Every control is a child of `form`, which deletes it; the returned struct holds plain pointers
// that are valid only as long as the form lives.
FilmControls BuildFilmControls(QWidget& form, platform::FileSystem& fileSystem) {
  FilmControls c;
  c.img = Place(new ImageBox(QSize(32, 32), &form), "img", 20, 20, 32, 32);
  c.img->setAutoSize(true);
  c.img->setPicture(artwork::WarningSign());
  c.img->setDescription(QStringLiteral("Warning sign"));

  c.msg = Place(new TextLabel(QString(), &form), "msg", 70, 20, 270, 70);
  c.msg->setAutoSize(false);
  c.okbut = Place(new QPushButton(QStringLiteral("OK"), &form), "okbut", 240, 18, 80, 25);
  c.cancbut = Place(new QPushButton(QStringLiteral("Cancel"), &form), "cancbut", 240, 55, 80, 25);
  c.namedit = Place(new QLineEdit(&form), "namedit", 70, 116, 150, 21);
  c.namedit->setAccessibleName(QStringLiteral("Target name"));
  c.dirbox = Place(new DirectoryListBox(fileSystem, &form), "dirbox", 70, 152, 150, 52);
  c.dirbox->setAccessibleName(QStringLiteral("Target directory"));
  c.dribox = Place(new DriveComboBox(&form), "dribox", 70, 212, 150, 19);
  c.dribox->setAccessibleName(QStringLiteral("Target drive"));
  c.spbut = Place(new QPushButton(QStringLiteral("Special"), &form), "spbut", 240, 96, 80, 25);
  c.spbut->hide();
  c.hd = AttributeBox(form, "hd", QStringLiteral("Hidden"), 70, 70);
  c.ro = AttributeBox(form, "ro", QStringLiteral("Read Only"), 70, 92);
  c.sy = AttributeBox(form, "sy", QStringLiteral("System"), 160, 70);
  c.ar = AttributeBox(form, "ar", QStringLiteral("Archive"), 160, 92);

  QWidget* const order[] = {c.okbut, c.cancbut, c.namedit, c.dirbox, c.dribox,
                            c.spbut, c.hd,      c.ro,      c.sy,     c.ar};
  // Each call links one neighbouring pair, so the ten controls need nine calls, made from front to
  // back to form one chain.
  for (std::size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
  return c;
}

// Must run before `ApplyModeLayout`, which sets tops but not left edges and does not touch the
// visibility of the picture, the label, OK or Cancel. OK is not moved here, as every mode gives it
// a top.
void RestoreBaseLayout(const FilmControls& c) {
  c.img->move(20, 20);
  c.img->show();
  // The height is carried over on purpose of the table's `kUnchanged`: it starts at 70, and once a
  // move has made it 120, a following delete still has 120.
  c.msg->setGeometry(70, 20, 270, c.msg->height());
  c.msg->setText(QString());
  c.okbut->show();
  c.cancbut->move(240, 55);
  c.cancbut->setText(QStringLiteral("Cancel"));
  c.cancbut->show();
  QWidget* const shown[] = {c.dirbox, c.dribox, c.namedit, c.hd, c.ro, c.sy, c.ar};
  for (QWidget* control : shown) control->show();
  c.spbut->hide();
}

// For Copy, the edit goes to 70 and the Special button to 68 with the caption "Directory ...", the
// two lists and the check boxes are hidden, and the result is a height of 100 with the focus on
// the edit.
ModePlacement ApplyModeLayout(const FilmControls& c, FilmMode mode) {
  const ModeLayout& layout = kLayouts[static_cast<int>(mode)];
  MoveTop(c.okbut, layout.okTop);
  MoveTop(c.cancbut, layout.cancelTop);
  MoveTop(c.img, layout.imgTop);
  MoveTop(c.msg, layout.msgTop);
  // In Move the label runs from 20 to 140 and so reaches under the directory list at 103; the list
  // was created later and lies on top.
  if (layout.msgHeight != kUnchanged) c.msg->resize(c.msg->width(), layout.msgHeight);
  PlaceOrHide(c.namedit, layout.editTop);
  PlaceOrHide(c.dirbox, layout.dirTop);
  PlaceOrHide(c.dribox, layout.driveTop);
  // At top 103 a height of 52 ends the list at 155, clear of the drive list at 165.
  if (layout.dirTop != kHidden) c.dirbox->resize(c.dirbox->width(), 52);
  PlaceOrHide(c.spbut, layout.specialTop);
  c.spbut->setText(QString::fromLatin1(layout.specialCaption));
  for (QCheckBox* box : {c.hd, c.ro, c.sy, c.ar}) box->setVisible(layout.checkBoxes);
  if (layout.checkBoxes) {
    // Two rows of two: Hidden and System above, Read Only and Archive below. The lower row moves
    // from its designed 92 to 105 and ends at 122, within the height of 140.
    MoveTop(c.hd, 70);
    MoveTop(c.sy, 70);
    MoveTop(c.ro, 105);
    MoveTop(c.ar, 105);
  }

  switch (mode) {
    case FilmMode::Delete: return {layout.clientHeight, c.okbut};
    case FilmMode::Copy:
    case FilmMode::Rename: return {layout.clientHeight, c.namedit};
    case FilmMode::Move: return {layout.clientHeight, c.dirbox};
    case FilmMode::Attributes: break;
  }
  return {layout.clientHeight, nullptr};
}

// Runs on top of the Copy or Move layout and leaves the label and picture where that mode put
// them. The edit ends at 121, the directory list starts at 137, and the drive list ends at 216,
// which fits the returned 235. The next `RestoreBaseLayout` and `ApplyModeLayout` undo these
// places.
int ApplyExtendedLayout(const FilmControls& c) {
  PlaceOrHide(c.namedit, 100);
  PlaceOrHide(c.dirbox, 137);
  PlaceOrHide(c.dribox, 197);
  c.spbut->hide();
  MoveTop(c.okbut, 137);
  MoveTop(c.cancbut, 192);
  return 235;
}

}  // namespace tarvik::ui
