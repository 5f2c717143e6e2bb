// Where every control of the browser window sits. Positions are client pixels; the map
// images and the bevel inside the minimap frame are placed from the frame's corner.
#include <QAction>
#include <QCheckBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QWidget>

#include "ui/Openpud/browser_controls.h"
#include "ui/controls/bevel.h"
#include "ui/controls/bevel_panel.h"
#include "ui/controls/directory_list_box.h"
#include "ui/controls/drive_combo_box.h"
#include "ui/controls/file_list_box.h"
#include "ui/controls/filter_combo_box.h"
#include "ui/controls/image_box.h"
#include "ui/controls/text_label.h"
#include "ui/resources/artwork.h"
#include "ui/window_style.h"

namespace tarvik::ui {
namespace {

// Hands back the control in its own type, so that creating, placing and storing it in its
// `BrowserControls` field take one statement. The position counts from the control's parent: the
// window's corner for most, the frame's for what lies in the minimap frame.
template <typename Control>
Control* Place(Control* control, const char* name, int left, int top, int width, int height) {
  control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(left, top, width, height);
  return control;
}

// The description, era and dimension panels: caption on the left, a lowered inner bevel.
BevelPanel* InfoPanel(QWidget& window, const char* name, const QString& caption, int left, int top,
                      int width, int height) {
  auto* panel = Place(new BevelPanel(&window), name, left, top, width, height);
  panel->setBevels(BevelCut::None, BevelCut::Lowered, 2);
  panel->setCaptionAlignment(Qt::AlignLeft);
  panel->setCaption(caption);
  return panel;
}

// The map images share one place, so they cover each other and only stacking and visibility decide
// which is seen. At 10 with a size of 128 an image ends at 138, inside `Bevel1`, which runs from 8
// to 141.
ImageBox* MapImage(BevelPanel& frame, const char* name, bool visible) {
  auto* image = Place(new ImageBox(QSize(128, 128), &frame), name, 10, 10, 128, 128);
  image->setVisible(visible);
  return image;
}

ImageBox* SignImage(BevelPanel& frame, const char* name, const QImage& picture,
                    const QString& description) {
  // Centred on the map images: 58 plus half of 32 is 74, and so is 10 plus half of 128.
  auto* image = Place(new ImageBox(QSize(32, 32), &frame), name, 58, 58, 32, 32);
  image->setPicture(picture);
  image->setDescription(description);
  // Hidden explicitly, because Qt shows a child together with its parent unless the child itself
  // was hidden.
  image->hide();
  return image;
}

QCheckBox* DisplayBox(QWidget& window, const char* name, const QString& text, int left, int width) {
  auto* box = Place(new QCheckBox(text, &window), name, left, 158, width, 17);
  // Ticked before the box is returned, so no handler of the window can be connected yet and none
  // runs for this change.
  box->setChecked(true);
  return box;
}

QAction* MenuItem(QMenu& menu, const char* name, const QString& caption, const QKeySequence& shortcut) {
  // The menu owns the action it creates, and the window owns the menu, so nobody deletes an item
  // by hand.
  QAction* item = menu.addAction(caption);
  item->setObjectName(QString::fromLatin1(name));
  if (!shortcut.isEmpty()) {
    // Shown beside the caption; the file list's own key handling gives the keys their
    // meaning, so the shortcut acts only while the menu itself is open.
    item->setShortcut(shortcut);
    item->setShortcutContext(Qt::WidgetShortcut);
  }
  return item;
}

}  // namespace

// The order of creation matters: Qt stacks a later child above its earlier siblings, so moving a
// statement can change what covers what. No signal is connected in here; the caller gets the
// controls set up but not yet wired to the commands.
BrowserControls BuildBrowserControls(QWidget& window, platform::FileSystem& fileSystem) {
  BrowserControls c;
  c.Dirbox = Place(new DirectoryListBox(fileSystem, &window), "Dirbox", 5, 5, 145, 197);
  c.Drivebox = Place(new DriveComboBox(&window), "Drivebox", 5, 213, 145, 19);
  c.Filnam = Place(new QLineEdit(QStringLiteral("*.pud;*.sav"), &window), "Filnam", 5, 241, 145, 21);
  c.Listbox = Place(new FileListBox(fileSystem, &window), "Listbox", 158, 5, 137, 197);
  c.Listbox->setFont(ListFont());
  // The lists, selectors and edit have no caption of their own on screen.
  c.Dirbox->setAccessibleName(QStringLiteral("Directories"));
  c.Drivebox->setAccessibleName(QStringLiteral("Drive"));
  c.Filnam->setAccessibleName(QStringLiteral("File name"));
  c.Listbox->setAccessibleName(QStringLiteral("Files"));
  c.Filterbox = Place(new FilterComboBox(&window), "Filterbox", 158, 211, 137, 21);
  c.Filterbox->setAccessibleName(QStringLiteral("File type"));
  c.Descript = InfoPanel(window, "Descript", QStringLiteral(" File Description"), 158, 241, 294, 21);

  c.Frame = Place(new BevelPanel(&window), "Frame", 303, 5, 149, 149);
  // The reverse of `InfoPanel`: here the outer edge is lowered and there is no inner one.
  c.Frame->setBevels(BevelCut::Lowered, BevelCut::None, 2);
  c.Frame->setCaption(QStringLiteral("Minimap"));
  // Created first among the frame's children, so it lies beneath the map images and the signs.
  c.Bevel1 = Place(new Bevel(BevelCut::Lowered, c.Frame), "Bevel1", 8, 8, 133, 133);
  c.Allmap = MapImage(*c.Frame, "Allmap", true);
  c.Waitimg = SignImage(*c.Frame, "Waitimg", artwork::Hourglass(),
                        QStringLiteral("Hourglass: the map is being read"));
  c.Coruptimg = SignImage(*c.Frame, "Coruptimg", artwork::CorruptedFile(),
                          QStringLiteral("Torn emblem: the file is damaged"));
  // Created after the signs, so both this image and `unitmap` lie above them, with `unitmap` on
  // top. It starts hidden, while `Allmap` and `unitmap` start visible.
  c.Terrmap = MapImage(*c.Frame, "Terrmap", false);
  c.unitmap = MapImage(*c.Frame, "unitmap", true);

  // Sized to its text, as the label does by itself.
  c.Label1 = new TextLabel(QStringLiteral("Display :"), &window);
  c.Label1->setObjectName(QStringLiteral("Label1"));
  c.Label1->move(303, 159);
  c.Dispunit = DisplayBox(window, "Dispunit", QStringLiteral("Units"), 350, 45);
  c.Dispterr = DisplayBox(window, "Dispterr", QStringLiteral("Terrain"), 400, 97);
  c.Era = InfoPanel(window, "Era", QStringLiteral(" File Era"), 304, 179, 149, 23);
  c.Dims = InfoPanel(window, "Dims", QStringLiteral(" Map Dimensions"), 304, 210, 149, 22);

  c.Statpan = Place(new BevelPanel(&window), "Statpan", 5, 271, 316, 21);
  c.Statpan->setBevels(BevelCut::Lowered, BevelCut::None, 1);
  c.Statpan->setCaptionAlignment(Qt::AlignLeft);
  c.Statpan->setCaption(QStringLiteral(" Status :"));
  c.Open = Place(new QPushButton(QStringLiteral("Open"), &window), "Open", 328, 269, 59, 25);
  c.More = Place(new QPushButton(QStringLiteral("More Info"), &window), "More", 392, 269, 59, 25);

  c.Namlab = Place(new TextLabel(QStringLiteral("File Name :"), &window), "Namlab", 5, 302, 316, 13);
  // Unlike `Label1`, this label must not size itself to its text: it keeps the 316 by 13 pixels
  // given above whatever file name it shows.
  c.Namlab->setAutoSize(false);
  c.Logo = Place(new ImageBox(QSize(120, 20), &window), "Logo", 331, 298, 120, 20);
  c.Logo->setAutoSize(true);
  c.Logo->setPicture(artwork::Logo());
  c.Logo->setDescription(QStringLiteral("Tarvik logo"));
  // The hand tells the user that the logo can be clicked; the window connects it together with the
  // "About..." item.
  c.Logo->setCursor(Qt::PointingHandCursor);
  return c;
}

BrowserPopupMenu BuildBrowserPopupMenu(QWidget& window) {
  BrowserPopupMenu m;
  m.PopupMenu1 = new QMenu(&window);
  m.PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  // The keys given to these five items only label them. What they do is decided in
  // `BrowserCommands::ff`, which tests for the same keys, so a key changed here must be changed
  // there too, or the menu shows one that does something else.
  m.Delete1 = MenuItem(*m.PopupMenu1, "Delete1", QStringLiteral("Delete"), QKeySequence(Qt::Key_Delete));
  m.Rename1 = MenuItem(*m.PopupMenu1, "Rename1", QStringLiteral("Rename"), QKeySequence(Qt::CTRL | Qt::Key_R));
  m.Copy1 = MenuItem(*m.PopupMenu1, "Copy1", QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
  m.Move1 = MenuItem(*m.PopupMenu1, "Move1", QStringLiteral("Move"), QKeySequence(Qt::CTRL | Qt::Key_M));
  m.Attributes1 = MenuItem(*m.PopupMenu1, "Attributes1", QStringLiteral("Attributes"),
                           QKeySequence(Qt::CTRL | Qt::Key_A));
  m.N1 = m.PopupMenu1->addSeparator();
  m.N1->setObjectName(QStringLiteral("N1"));
  // The empty key sequence makes `MenuItem` skip the shortcut, so nothing is shown beside this
  // caption.
  m.Aboutm = MenuItem(*m.PopupMenu1, "Aboutm", QStringLiteral("About..."), QKeySequence());
  return m;
}

void SetBrowserTabOrder(const BrowserControls& c) {
  // This is the order of use, not of creation or position: `More` comes before `Open` although it
  // sits to the right of it. The fields must already be filled by `BuildBrowserControls`.
  QWidget* const order[] = {c.Listbox, c.Filterbox, c.Drivebox, c.Dirbox, c.Filnam,
                            c.More,    c.Open,      c.Dispunit, c.Dispterr};
  // Each call puts the second control right behind the first, so the pairs must run from front to
  // back: the nine entries give eight calls, `Listbox` to `Filterbox` first and `Dispunit` to
  // `Dispterr` last.
  for (std::size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

}  // namespace tarvik::ui
