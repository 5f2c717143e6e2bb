/*
 * Shows a collection of map files as a table or a grid of minimaps, both standing on one filter
 * model and one selection model, so sorting, filter and selection carry over between them. The
 * index's notice is queued to the window's thread, where takeChanges hands rows to the model and
 * pictures to the thumbnail store, and the filter model passes them to the views. In the other
 * direction, a changed control runs ReadFilterFromControls, which applies the filter and saves the
 * settings. keptId_ remembers the current file by id across sorting, filtering and resets, and
 * settingControls_ holds back filtering and saving while code moves the controls.
 */
#include "ui/Collection/collection_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/archive_reading.h"
#include "platform/native_path.h"
#include "ui/Collection/collection_model.h"
#include "ui/Collection/comparison_window.h"
#include "ui/Collection/minimap_delegates.h"
#include "ui/Collection/row_actions.h"
#include "ui/Collection/thumbnail_store.h"

namespace tarvik::ui {
namespace {

// Both the slider and the loaded setting are held to these bounds. The slider's tooltip repeats
// the two numbers as text and has to follow a change here.
constexpr int kSmallestSide = 64;
constexpr int kLargestSide = 256;

// Raw path bytes become text for display here. Paths handed to the file system and the hooks stay
// raw std::string, since decoding and encoding again need not give the same bytes.
QString Shown(const std::string& raw) { return QFile::decodeName(QByteArray::fromStdString(raw)); }

// A label that names the control after it for screen readers and moves the focus to it
// on its Alt key.
QLabel* LabelFor(const QString& text, QWidget* control) {
  auto* label = new QLabel(text);
  label->setBuddy(control);
  // The name is the caption without its mnemonic and colon: "Minimap si&ze:" becomes "Minimap
  // size". A name set before this call is overwritten, so a better one has to be set after it.
  control->setAccessibleName(QString(text).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
  return label;
}

// Each entry keeps its value as item data, and the filter is read from that data, so captions can
// change without touching the filter.
QComboBox* Choices(std::initializer_list<std::pair<const char*, QVariant>> choices) {
  auto* box = new QComboBox;
  for (const auto& [text, value] : choices) box->addItem(QString::fromUtf8(text), value);
  return box;
}

// A value that no entry carries selects entry 0, which in the lists here is the "Any" choice, so
// an unknown value filters nothing.
void ChooseData(QComboBox& box, const QVariant& value) {
  const int at = box.findData(value);
  box.setCurrentIndex(at < 0 ? 0 : at);
}

}  // namespace

// The order of the steps matters: MakeViews creates the selection model that MakeActions connects
// to, and MakeActions fills the compare button that MakeFindBar left empty. The settings are
// loaded once all controls and views exist, and the index starts last, so its first rows meet the
// restored sorting and filter.
CollectionWindow::CollectionWindow(std::unique_ptr<collection::CollectionIndex> index,
                                   platform::FileSystem& fileSystem, CollectionHooks hooks, QWidget* parent)
    : QMainWindow(parent), index_(std::move(index)), fileSystem_(fileSystem), hooks_(std::move(hooks)) {
  setWindowTitle(QStringLiteral("Collection – %1").arg(Shown(index_->RootFolder())));
  setObjectName(QStringLiteral("CollectionWindow"));
  model_ = new CollectionModel(this);
  filterModel_ = new CollectionFilterModel(*model_, this);
  thumbnails_ = new ThumbnailStore(*index_, 48 << 20, this);
  // A finished picture is announced through the model by row id, so the table and the grid both
  // repaint it without knowing the store's signal.
  connect(thumbnails_, &ThumbnailStore::pictureReady, model_, &CollectionModel::thumbnailChanged);

  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(6, 6, 6, 0);
  layout->addWidget(MakeFindBar());
  MakeViews();
  layout->addWidget(views_, 1);
  setCentralWidget(central);
  MakeStatusBar();
  MakeActions();
  resize(1000, 640);

  connect(filterModel_, &QAbstractItemModel::rowsInserted, this, &CollectionWindow::UpdateCount);
  connect(filterModel_, &QAbstractItemModel::rowsRemoved, this, &CollectionWindow::UpdateCount);
  connect(filterModel_, &QAbstractItemModel::modelReset, this, &CollectionWindow::UpdateCount);
  // After a sort or a new filter the current file may stand in another row or be hidden.
  // KeepSelection scrolls to it or selects it again, and updates the count as well.
  connect(filterModel_, &QAbstractItemModel::layoutChanged, this, &CollectionWindow::KeepSelection);
  connect(filterModel_, &CollectionFilterModel::filterApplied, this, &CollectionWindow::KeepSelection);
  LoadSettings();
  UpdateCount();

  CollectionWindow* self = this;
  // The index may call this from its own threads, so the lambda touches no widget: it posts
  // takeChanges to the window's thread. With the window as the receiver, a call still queued when
  // the window is destroyed is dropped by Qt.
  index_->SetChangesReady([self] {
    QMetaObject::invokeMethod(self, [self] { self->takeChanges(); }, Qt::QueuedConnection);
  });
  index_->Start();
}

// The index's threads end first: none may post into a window that is going.
CollectionWindow::~CollectionWindow() {
  index_->SetChangesReady({});
  index_->Cancel();
  // The store was built on *index_ and so has to go before it. Left to Qt's parent and child
  // clean-up, it would be deleted after the members of this class, when the index is already gone.
  delete thumbnails_;
  thumbnails_ = nullptr;
  index_.reset();
}

const std::string& CollectionWindow::rootFolder() const { return index_->RootFolder(); }

// Controls get their starting values first and their connections at the end, so building the bar
// triggers neither filtering nor saving. Handlers that use the grid or the filter model can
// therefore run no earlier than LoadSettings.
QWidget* CollectionWindow::MakeFindBar() {
  auto* bar = new QWidget;
  auto* grid = new QGridLayout(bar);
  grid->setContentsMargins(0, 0, 0, 0);

  find_ = new QLineEdit;
  find_->setPlaceholderText(QStringLiteral("Name or description"));
  find_->setClearButtonEnabled(true);
  era_ = Choices({{"Any", QString()}, {"Forest", QStringLiteral("Forest")}, {"Winter", QStringLiteral("Icelands")},
                  {"Wasteland", QStringLiteral("Wastelands")}, {"Swamp", QStringLiteral("Swamps")}});
  // The game's names in the list; the rows carry the reader's names (Icelands, ...).
  era_->setItemText(2, QStringLiteral("Icelands"));
  // The numbers are positions in the list above, with "Any" at 0, so reordering the entries means
  // changing them too. The item data, which goes into the filter, stays as it was.
  era_->setItemText(3, QStringLiteral("Wastelands"));
  era_->setItemText(4, QStringLiteral("Swamps"));
  mapSize_ = Choices({{"Any", 0}, {"32 × 32", 32}, {"64 × 64", 64}, {"96 × 96", 96}, {"128 × 128", 128}});
  // From 0 to 8 is the widest range and the starting state. LoadSettings clamps to the same
  // limits.
  playersFrom_ = new QSpinBox;
  playersFrom_->setRange(0, 8);
  playersTo_ = new QSpinBox;
  playersTo_->setRange(0, 8);
  playersTo_->setValue(8);
  // The enum values travel as ints in the item data and in the settings. LoadSettings clamps them
  // to 0–4 for verdict and duplicates and to 0–3 for version, so a new choice numbered above its
  // bound would come back as a different one.
  verdict_ = Choices({{"Any", static_cast<int>(VerdictChoice::Any)},
                      {"Valid", static_cast<int>(VerdictChoice::Valid)},
                      {"Damaged", static_cast<int>(VerdictChoice::Damaged)},
                      {"Not a Warcraft II file", static_cast<int>(VerdictChoice::NotWarcraft)},
                      {"Cannot be read", static_cast<int>(VerdictChoice::Unreadable)}});
  version_ = Choices({{"Any", static_cast<int>(VersionChoice::Any)},
                      {"Original", static_cast<int>(VersionChoice::Original)},
                      {"Needs the expansion", static_cast<int>(VersionChoice::Expansion)},
                      {"Saved games", static_cast<int>(VersionChoice::Savegame)}});
  sameness_ = Choices({{"Any file", static_cast<int>(SamenessChoice::Any)},
                       {"In any group", static_cast<int>(SamenessChoice::AnyGroup)},
                       {"Same bytes", static_cast<int>(SamenessChoice::SameBytes)},
                       {"Same map", static_cast<int>(SamenessChoice::SameMap)},
                       {"Same terrain", static_cast<int>(SamenessChoice::SameTerrain)}});

  tableButton_ = new QToolButton;
  tableButton_->setText(QStringLiteral("&Table"));
  tableButton_->setToolTip(QStringLiteral("Show the maps as a table (Ctrl+1)"));
  gridButton_ = new QToolButton;
  gridButton_->setText(QStringLiteral("&Grid"));
  gridButton_->setToolTip(QStringLiteral("Show the maps as a grid of minimaps (Ctrl+2)"));
  // Auto-exclusive buttons under one parent uncheck each other. That is why connecting the grid
  // button's toggled signal is enough below: pressing Table unchecks Grid, which sends
  // toggled(false).
  for (QToolButton* button : {tableButton_, gridButton_}) {
    button->setCheckable(true);
    button->setAutoExclusive(true);
  }
  tableButton_->setChecked(true);
  slider_ = new QSlider(Qt::Horizontal);
  slider_->setRange(kSmallestSide, kLargestSide);
  slider_->setSingleStep(16);
  slider_->setPageStep(32);
  slider_->setValue(128);
  slider_->setFixedWidth(140);
  slider_->setToolTip(QStringLiteral("The size of the minimaps in the grid, 64 to 256 pixels"));

  auto* players = new QWidget;
  auto* playersLayout = new QHBoxLayout(players);
  playersLayout->setContentsMargins(0, 0, 0, 0);
  playersLayout->addWidget(playersFrom_);
  playersLayout->addWidget(LabelFor(QStringLiteral("t&o"), playersTo_));
  playersLayout->addWidget(playersTo_);
  // LabelFor has just named this box "to" after its caption, which says little when read alone, so
  // the fuller name has to be set afterwards.
  playersTo_->setAccessibleName(QStringLiteral("Players to"));

  grid->addWidget(LabelFor(QStringLiteral("&Find:"), find_), 0, 0);
  grid->addWidget(find_, 0, 1, 1, 7);
  auto* viewRow = new QHBoxLayout;
  viewRow->addWidget(tableButton_);
  viewRow->addWidget(gridButton_);
  viewRow->addWidget(LabelFor(QStringLiteral("Minimap si&ze:"), slider_));
  viewRow->addWidget(slider_);
  // Empty for now: its action does not exist until MakeActions, which gives the button its text,
  // tooltip and enabled state.
  compareButton_ = new QToolButton;
  viewRow->addWidget(compareButton_);
  viewRow->addStretch(1);
  grid->addLayout(viewRow, 0, 8, 1, 6);
  int column = 0;
  // Each call fills two columns of the second row, caption and control, so six calls use columns 0
  // to 11 and the stretch lands on 12. The third argument is for a control inside a wrapper: the
  // caption's key focuses playersFrom_, while the grid places the widget holding both player
  // boxes.
  const auto add = [&](const QString& caption, QWidget* control, QWidget* shown = nullptr) {
    grid->addWidget(LabelFor(caption, control), 1, column++);
    grid->addWidget(shown ? shown : control, 1, column++);
  };
  add(QStringLiteral("&Era:"), era_);
  add(QStringLiteral("&Map size:"), mapSize_);
  add(QStringLiteral("&Players from:"), playersFrom_, players);
  add(QStringLiteral("&Verdict:"), verdict_);
  add(QStringLiteral("Versio&n:"), version_);
  add(QStringLiteral("&Duplicates:"), sameness_);
  grid->setColumnStretch(column, 1);
  playersFrom_->setAccessibleName(QStringLiteral("Players from"));

  connect(find_, &QLineEdit::textChanged, this, &CollectionWindow::ReadFilterFromControls);
  // Enter in the find field opens the current file, so a search can end without moving the focus
  // to a view.
  connect(find_, &QLineEdit::returnPressed, this, &CollectionWindow::OpenCurrent);
  for (QComboBox* box : {era_, mapSize_, verdict_, version_, sameness_})
    connect(box, &QComboBox::currentIndexChanged, this, &CollectionWindow::ReadFilterFromControls);
  for (QSpinBox* spin : {playersFrom_, playersTo_})
    connect(spin, &QSpinBox::valueChanged, this, &CollectionWindow::ReadFilterFromControls);
  connect(gridButton_, &QToolButton::toggled, this, [this](bool on) { showGrid(on); });
  // gridDelegate_ and grid_ are still missing when this is connected, so the slider must not move
  // before MakeViews has run. Grid cells follow the delegate's item size, and both have to change
  // together. The size is not saved here: the next SaveSettings takes it, at the latest when the
  // window closes.
  connect(slider_, &QSlider::valueChanged, this, [this](int side) {
    gridDelegate_->setSide(side);
    grid_->setGridSize(gridDelegate_->itemSize(grid_->font()));
    slider_->setAccessibleDescription(QStringLiteral("%1 pixels").arg(side));
  });
  return bar;
}

void CollectionWindow::MakeViews() {
  views_ = new QStackedWidget;
  table_ = new QTableView;
  table_->setObjectName(QStringLiteral("CollectionTable"));
  table_->setAccessibleName(QStringLiteral("Maps"));
  table_->setModel(filterModel_);
  // setModel gives a view a new selection model, so this pointer has to be taken after it. The
  // grid is given the same one further down, again after its own setModel, which would otherwise
  // replace it.
  selection_ = table_->selectionModel();
  table_->setSortingEnabled(true);
  table_->sortByColumn(static_cast<int>(CollectionColumn::Name), Qt::AscendingOrder);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setDragEnabled(true);
  table_->setDragDropMode(QAbstractItemView::DragOnly);
  table_->setWordWrap(false);
  // Tab leaves the table for the next control instead of walking through the cells.
  table_->setTabKeyNavigation(false);
  table_->setContextMenuPolicy(Qt::CustomContextMenu);
  table_->setItemDelegateForColumn(static_cast<int>(CollectionColumn::Minimap),
                                   new TableMinimapDelegate(*thumbnails_, table_));
  // Fixed heights and widths: sizing to contents would read all 10,000 rows.
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setDefaultSectionSize(TableMinimapDelegate::kSide + 4);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setSectionsMovable(true);
  table_->horizontalHeader()->setStretchLastSection(true);
  // One width per CollectionColumn, in the enum's order: 56 for Minimap, 190 for Name, up to 340
  // for Sameness. The loop runs to Count, so a new column needs an entry here, or the loop reads
  // past the end of the array.
  const int widths[] = {56, 190, 80, 130, 170, 76, 70, 54, 76, 70, 76, 70, 106, 340};
  for (int column = 0; column < static_cast<int>(CollectionColumn::Count); ++column)
    table_->setColumnWidth(column, widths[column]);

  gridDelegate_ = new GridItemDelegate(*thumbnails_, this);
  grid_ = new QListView;
  grid_->setObjectName(QStringLiteral("CollectionGrid"));
  grid_->setAccessibleName(QStringLiteral("Minimaps"));
  grid_->setViewMode(QListView::IconMode);
  grid_->setMovement(QListView::Static);
  grid_->setResizeMode(QListView::Adjust);
  // With uniform sizes the view measures one item and uses the result for all, and batches of 500
  // let events through between layout steps. Both keep a large collection from blocking the
  // window.
  grid_->setUniformItemSizes(true);
  grid_->setLayoutMode(QListView::Batched);
  grid_->setBatchSize(500);
  grid_->setWrapping(true);
  grid_->setSpacing(0);
  grid_->setModel(filterModel_);
  // The grid shows one column of the table's model, so a click in it selects just the Name cell,
  // where the table selects the whole row. Code that reads the selection has to count rows, as
  // selectedPaths does, and not cells.
  grid_->setModelColumn(static_cast<int>(CollectionColumn::Name));
  grid_->setSelectionModel(selection_);
  grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setDragEnabled(true);
  grid_->setDragDropMode(QAbstractItemView::DragOnly);
  grid_->setItemDelegate(gridDelegate_);
  grid_->setGridSize(gridDelegate_->itemSize(grid_->font()));
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  views_->addWidget(table_);
  views_->addWidget(grid_);
  // Lets eventFilter see the table's keys before the table does, for Home and End.
  table_->installEventFilter(this);

  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(table_), static_cast<QAbstractItemView*>(grid_)}) {
    connect(view, &QAbstractItemView::activated, this, &CollectionWindow::OpenCurrent);
    // The position arrives in the viewport's coordinates, not the view's. Mapping it from the view
    // would shift the menu by the size of the headers.
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint& at) { ShowContextMenu(view->viewport()->mapToGlobal(at)); });
  }
  // An invalid index leaves keptId_ alone: the file that was current before a reset or a filter
  // can then be found again by its id.
  connect(selection_, &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
    if (current.isValid()) keptId_ = current.data(CollectionModel::kRowIdRole).value<quint64>();
  });
  // Connected after the first sortByColumn above, so building the table does not write the default
  // order over the saved one.
  connect(table_->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, [this] { SaveSettings(); });
}

void CollectionWindow::MakeStatusBar() {
  count_ = new QLabel;
  count_->setObjectName(QStringLiteral("CountLabel"));
  message_ = new QLabel;
  message_->setObjectName(QStringLiteral("MessageLabel"));
  message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  progress_ = new QProgressBar;
  progress_->setAccessibleName(QStringLiteral("Files read"));
  progress_->setFormat(QStringLiteral("%v of %m files read"));
  progress_->setMaximumWidth(260);
  // A range of 0 to 0 makes the bar a moving one without a percentage, which is right until the
  // first progress arrives.
  progress_->setRange(0, 0);
  cancel_ = new QPushButton(QStringLiteral("Cancel"));
  cancel_->setToolTip(QStringLiteral("Stop reading files; the rows read so far stay"));
  // This just asks the index to stop. The button and the bar disappear when takeChanges sees the
  // progress marked as cancelled.
  connect(cancel_, &QPushButton::clicked, this, [this] { index_->Cancel(); });
  statusBar()->addWidget(count_);
  statusBar()->addWidget(message_, 1);
  statusBar()->addPermanentWidget(progress_);
  statusBar()->addPermanentWidget(cancel_);
  statusBar()->setSizeGripEnabled(true);
}

void CollectionWindow::MakeActions() {
  // The text after the tab is shown in the menu's shortcut column but binds no key. Enter reaches
  // OpenCurrent through the views' activated signal and the find field's returnPressed.
  openAction_ = new QAction(QStringLiteral("&Open in Browser\tEnter"), this);
  showInFolderAction_ = new QAction(QStringLiteral("&Show in Folder"), this);
  showInFolderAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
  copyPathAction_ = new QAction(QStringLiteral("&Copy Path"), this);
  copyPathAction_->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), QKeySequence::Copy});
  // Ctrl+D, for the differences: a key the views and the find field leave alone.
  compareAction_ = new QAction(QStringLiteral("Comp&are"), this);
  compareAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  compareAction_->setToolTip(QStringLiteral("Compare the two selected files (Ctrl+D)"));
  // Added to the window itself, so Ctrl+D works wherever the focus is in it, even though the menu
  // exists just while it is open.
  addAction(compareAction_);
  compareButton_->setDefaultAction(compareAction_);
  connect(compareAction_, &QAction::triggered, this, [this] { compareSelected(); });
  connect(selection_, &QItemSelectionModel::selectionChanged, this, &CollectionWindow::UpdateCompareAction);
  // selectionChanged is not enough: a model reset clears the selection without a signal, and on
  // removal the selection model reports before the rows are gone. The state is therefore worked
  // out again after the filter model has changed.
  for (auto signal : {&QAbstractItemModel::rowsRemoved, &QAbstractItemModel::rowsInserted})
    connect(filterModel_, signal, this, &CollectionWindow::UpdateCompareAction);
  connect(filterModel_, &QAbstractItemModel::modelReset, this, &CollectionWindow::UpdateCompareAction);
  connect(filterModel_, &QAbstractItemModel::layoutChanged, this, &CollectionWindow::UpdateCompareAction);
  UpdateCompareAction();
  // These keys work only while a view has the focus. Window-wide, the Copy key would clash with
  // copying text in the find field.
  for (QAction* action : {showInFolderAction_, copyPathAction_}) {
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    table_->addAction(action);
    grid_->addAction(action);
  }
  connect(openAction_, &QAction::triggered, this, &CollectionWindow::OpenCurrent);
  connect(showInFolderAction_, &QAction::triggered, this, [this] {
    // The row is looked up when the action runs, not when the menu opens, so a change in between
    // cannot leave an old row in use.
    const collection::CollectionRow* row = currentRow();
    if (!row) return;
    // A member shows as its archive: that is what the file manager has.
    const std::string& path = row->InArchive() ? row->archive : row->path;
    if (hooks_.showInFolder) hooks_.showInFolder(path);
    else ShowInFolder(path, this);
  });
  connect(copyPathAction_, &QAction::triggered, this, [this] {
    // The second argument is false for an archive member, whose path continues inside the archive
    // and names no file of its own.
    if (const collection::CollectionRow* row = currentRow()) CopyPathToClipboard(row->path, !row->InArchive());
  });
  // For keys without a menu entry. Adding the action to the window is what makes its shortcut
  // active.
  const auto shortcut = [this](const QKeySequence& keys, auto&& then) {
    auto* action = new QAction(this);
    action->setShortcut(keys);
    connect(action, &QAction::triggered, this, then);
    addAction(action);
  };
  shortcut(QKeySequence::Find, [this] { find_->setFocus(); find_->selectAll(); });
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_1), [this] { showGrid(false); });
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_2), [this] { showGrid(true); });
}

void CollectionWindow::takeChanges() {
  const collection::IndexChanges changes = index_->TakeChanges();
  // Old pictures are dropped before applyChanges, so a repaint it causes cannot show the picture
  // of the earlier content. The new answers are taken after that: forgetting later would throw
  // away pictures that came in the same batch.
  for (const collection::CollectionRow& changed : changes.changed) thumbnails_->forget(changed.id);
  if (!changes.added.empty() || !changes.changed.empty() || !changes.removed.empty()) model_->applyChanges(changes);
  thumbnails_->takeAnswers(changes.thumbnails);
  if (!changes.messages.empty()) {
    // The tooltip doubles as the store of all messages, one to a line, while the label shows the
    // latest: after "a" and then "b" the label says "b" and the tooltip holds both. An empty
    // tooltip is tested first, since splitting it would give one empty line.
    QStringList all = message_->toolTip().isEmpty() ? QStringList() : message_->toolTip().split(QLatin1Char('\n'));
    for (const std::string& text : changes.messages) all << QString::fromUtf8(text.c_str());
    message_->setText(all.back());
    message_->setToolTip(all.join(QLatin1Char('\n')));
    message_->setAccessibleDescription(all.join(QLatin1Char('\n')));
  }
  const collection::IndexProgress& progress = changes.progress;
  const bool working = !progress.finished && !progress.cancelled;
  reading_ = working;
  progress_->setVisible(working);
  cancel_->setVisible(working);
  if (working) {
    // While the folders are walked the total is not known: the bar moves without a end.
    progress_->setRange(0, progress.walking ? 0 : static_cast<int>(progress.found));
    // With 1,200 files found and 300 examined, the bar reads "300 of 1200 files read".
    progress_->setValue(static_cast<int>(progress.examined));
    progress_->setAccessibleDescription(
        QStringLiteral("%1 of %2 files read").arg(progress.examined).arg(progress.found));
  } else if (progress.cancelled && message_->text().isEmpty()) {
    // Written only while the label is empty, so it never covers a message from the index, and
    // later calls leave it as it stands.
    message_->setText(QStringLiteral("Reading cancelled: %1 of %2 files read").arg(progress.examined).arg(progress.found));
  }
  // Rows that the filter hides change the total without appearing in the filter model, so the
  // count is refreshed here too.
  UpdateCount();
  // Brings the remembered file back when nothing is current, for example once its row has arrived
  // or returned. An id of 0 means that no file is remembered.
  if (keptId_ != 0 && !selection_->currentIndex().isValid()) selectRow(keptId_);
}

void CollectionWindow::UpdateCount() {
  const int shown = filterModel_->rowCount();
  const int total = model_->rowCount();
  const QString text = QStringLiteral("%1 of %2 maps").arg(QLocale::system().toString(shown), QLocale::system().toString(total));
  // The label is touched only when its text differs, but countChanged is sent on every call, so
  // receivers can get the same numbers twice.
  if (count_->text() != text) {
    count_->setText(text);
    count_->setAccessibleName(text);
  }
  emit countChanged(shown, total);
}

// The selection stays on its file whatever changes; a file the filter hides gets it back
// when it shows again.
void CollectionWindow::KeepSelection() {
  UpdateCount();
  const QModelIndex current = selection_->currentIndex();
  if (current.isValid()) {
    // A sort moves the row but not the file: the index still points to it, so noting its id and
    // scrolling there is enough.
    keptId_ = current.data(CollectionModel::kRowIdRole).value<quint64>();
    if (gridShown()) grid_->scrollTo(current);
    else table_->scrollTo(current);
    return;
  }
  if (keptId_ != 0) selectRow(keptId_);
}

// Goes from the id to the model's row and from there to the filter model's index. It returns false
// when the model has no such row or the filter hides it, and then keptId_ and the selection stay
// unchanged, so the file can be selected later.
bool CollectionWindow::selectRow(collection::RowId id) {
  const int source = model_->rowOf(id);
  if (source < 0) return false;
  const QModelIndex shown = filterModel_->mapFromSource(model_->index(source, static_cast<int>(CollectionColumn::Name)));
  if (!shown.isValid()) return false;
  keptId_ = id;
  // Replaces a selection of several files by this one. The Rows flag selects all its cells, as the
  // table does on a click.
  selection_->setCurrentIndex(shown, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  if (gridShown()) grid_->scrollTo(shown);
  else table_->scrollTo(shown);
  return true;
}

// Takes an index of the filter model, not of the collection model, and gives an empty path for an
// invalid one.
std::string CollectionWindow::PathOf(const QModelIndex& proxyIndex) const {
  if (!proxyIndex.isValid()) return {};
  return model_->row(filterModel_->mapToSource(proxyIndex).row()).row.path;
}

std::string CollectionWindow::currentPath() const { return PathOf(selection_->currentIndex()); }

// The selection as ranges, never index by index: a selection of every row of 10,000 costs
// no more than one of two.
std::vector<std::string> CollectionWindow::selectedPaths() const {
  // Stops at three rows, which is enough to tell "exactly two" from "more": with rows 4 to 9,999
  // selected, it takes 4, 5 and 6. A result of three paths therefore means three or more, and the
  // list must not be used as the full selection.
  std::vector<int> rows;
  for (const QItemSelectionRange& range : selection_->selection()) {
    // Several ranges can cover cells of the same row, so a row already noted is not counted again.
    for (int row = range.top(); row <= range.bottom() && rows.size() < 3; ++row)
      if (std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(row);
    if (rows.size() >= 3) break;
  }
  // Ranges come in the order of selecting. Sorting puts the file shown higher up first, whichever
  // was clicked first, so it becomes the first side of a comparison.
  std::sort(rows.begin(), rows.end());
  std::vector<std::string> paths;
  for (const int row : rows) paths.push_back(PathOf(filterModel_->index(row, 0)));
  return paths;
}

void CollectionWindow::UpdateCompareAction() { compareAction_->setEnabled(selectedPaths().size() == 2); }

ComparisonWindow* CollectionWindow::compareSelected() {
  const std::vector<std::string> paths = selectedPaths();
  // Tested again although the action is disabled for other counts, because this method can also be
  // called directly. The caller then gets null and no window opens.
  if (paths.size() != 2) return nullptr;
  auto* window = new ComparisonWindow(paths[0], paths[1], fileSystem_, this);
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

// Points into the model's own rows, so it is good only until the model changes next. Use it at
// once and copy what has to last.
const collection::CollectionRow* CollectionWindow::currentRow() const {
  const QModelIndex current = selection_->currentIndex();
  if (!current.isValid()) return nullptr;
  return &model_->row(filterModel_->mapToSource(current).row()).row;
}

// Checking a button can send toggled, which calls this method again before the line returns. The
// inner call finds the button already checked, does the switch and ends, and the outer one then
// finds the view in place, so the nesting stops at one level.
void CollectionWindow::showGrid(bool grid) {
  (grid ? gridButton_ : tableButton_)->setChecked(true);
  QAbstractItemView* view = grid ? static_cast<QAbstractItemView*>(grid_) : table_;
  if (views_->currentWidget() != view) {
    // Asked before the switch, because hiding the old view takes its focus away. The new view gets
    // the focus only if the old one had it, so typing in the find field goes on undisturbed.
    const bool hadFocus = views_->currentWidget()->hasFocus();
    views_->setCurrentWidget(view);
    if (hadFocus) view->setFocus();
  }
  slider_->setEnabled(grid);
  // Each view has its own scroll position, so the current file may be out of sight in the one just
  // shown.
  if (selection_->currentIndex().isValid()) view->scrollTo(selection_->currentIndex());
  SaveSettings();
}

bool CollectionWindow::gridShown() const { return views_->currentWidget() == grid_; }

// Builds the whole filter anew from all controls, on each keystroke and each changed choice. The
// filter goes to the model before SaveSettings, which reads it back from there.
void CollectionWindow::ReadFilterFromControls() {
  if (settingControls_) return;
  CollectionFilter filter;
  filter.text = find_->text();
  filter.era = era_->currentData().toString();
  filter.mapSize = mapSize_->currentData().toInt();
  filter.playersFrom = playersFrom_->value();
  filter.playersTo = playersTo_->value();
  filter.verdict = static_cast<VerdictChoice>(verdict_->currentData().toInt());
  filter.version = static_cast<VersionChoice>(version_->currentData().toInt());
  filter.sameness = static_cast<SamenessChoice>(sameness_->currentData().toInt());
  filterModel_->setFilter(filter);
  SaveSettings();
}

void CollectionWindow::ShowFilterInControls(const CollectionFilter& filter) {
  // Each setter below can fire its change signal. Without the flag the model would be filtered,
  // and the settings saved, with a mix of old and new values.
  settingControls_ = true;
  find_->setText(filter.text);
  ChooseData(*era_, filter.era);
  ChooseData(*mapSize_, filter.mapSize);
  playersFrom_->setValue(filter.playersFrom);
  playersTo_->setValue(filter.playersTo);
  ChooseData(*verdict_, static_cast<int>(filter.verdict));
  ChooseData(*version_, static_cast<int>(filter.version));
  ChooseData(*sameness_, static_cast<int>(filter.sameness));
  settingControls_ = false;
}

// The filter is applied as the controls can show it, not as given: a map size of 48 has no entry
// and becomes "Any", and a playersTo of 12 is held at 8 by its box. The list and the controls
// therefore agree, and the filter runs once.
void CollectionWindow::setFilter(const CollectionFilter& filter) {
  ShowFilterInControls(filter);
  ReadFilterFromControls();
}

void CollectionWindow::OpenCurrent() {
  const collection::CollectionRow* row = currentRow();
  if (!row) return;
  // A copy, since the row belongs to the model and the hook below may lead to changes in it.
  const std::string path = row->path;
  if (row->InArchive()) {
    // The browser reads the files of a folder; a member lives inside a file.
    message_->setText(QStringLiteral("%1 is inside the archive %2: the browser opens only files of their own "
                                     "(Show in Folder shows the archive)")
                          .arg(Shown(path.substr(row->archive.size() + platform::kMemberSeparator.size())),
                               Shown(platform::FileNameOf(row->archive))));
    return;
  }
  if (!hooks_.openInBrowser) return;
  // The index may be behind the disk, so the file is looked for again just before it is opened.
  if (!fileSystem_.FileExists(path)) {
    message_->setText(QStringLiteral("%1 is no longer there").arg(Shown(path)));
    return;
  }
  hooks_.openInBrowser(path);
}

void CollectionWindow::ShowContextMenu(const QPoint& globalPosition) {
  if (currentPath().empty()) return;
  QMenu menu(this);
  menu.addAction(openAction_);
  menu.addAction(compareAction_);
  menu.addAction(showInFolderAction_);
  menu.addAction(copyPathAction_);
  // exec runs its own event loop, and takeChanges may run while the menu is open. The actions look
  // up the current row when triggered and so do not depend on the row clicked.
  menu.exec(globalPosition);
}

// In the table, Home and End go to the first and the last file, as in a file list, not to
// the first and last column of the row.
bool CollectionWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == table_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // With Ctrl or Shift the keys keep the table's own meaning. An empty list is passed on too, as
    // it has no row to go to.
    if ((key->key() == Qt::Key_Home || key->key() == Qt::Key_End) && key->modifiers() == Qt::NoModifier &&
        filterModel_->rowCount() > 0) {
      const int row = key->key() == Qt::Key_Home ? 0 : filterModel_->rowCount() - 1;
      // The name column, where type-ahead looks, unless the user chose another.
      int column = selection_->currentIndex().column();
      // Without a current index the column is −1, and the minimap column is 0: both become the
      // name column.
      if (column <= static_cast<int>(CollectionColumn::Minimap)) column = static_cast<int>(CollectionColumn::Name);
      const QModelIndex target = filterModel_->index(row, column);
      selection_->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      table_->scrollTo(target);
      // Returning true keeps the key from the table, which would otherwise move along the row as
      // well.
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void CollectionWindow::closeEvent(QCloseEvent* event) {
  // Also catches what was not saved when it changed, such as the minimap size. The closed signal
  // comes last, after the base class has handled the event.
  SaveSettings();
  QMainWindow::closeEvent(event);
  emit closed();
}

namespace {

// An empty name means the platform's usual per-user settings, any other an INI file at that path.
// Each call opens a new object, and its destructor writes the pending values out.
std::unique_ptr<QSettings> OpenSettings(const QString& file) {
  if (file.isEmpty()) return std::make_unique<QSettings>(QStringLiteral("tarvik"), QStringLiteral("collection"));
  return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

}  // namespace

void CollectionWindow::LoadSettings() {
  const auto settings = OpenSettings(hooks_.settingsFile);
  CollectionFilter filter;
  filter.text = settings->value(QStringLiteral("filter/text")).toString();
  filter.era = settings->value(QStringLiteral("filter/era")).toString();
  filter.mapSize = settings->value(QStringLiteral("filter/mapSize"), 0).toInt();
  // Stored values can be out of range, so each number is clamped before it reaches a control or is
  // cast to an enum. A stored sort column of 20 becomes 13, the last one.
  filter.playersFrom = std::clamp(settings->value(QStringLiteral("filter/playersFrom"), 0).toInt(), 0, 8);
  filter.playersTo = std::clamp(settings->value(QStringLiteral("filter/playersTo"), 8).toInt(), 0, 8);
  filter.verdict = static_cast<VerdictChoice>(std::clamp(settings->value(QStringLiteral("filter/verdict"), 0).toInt(), 0, 4));
  filter.version = static_cast<VersionChoice>(std::clamp(settings->value(QStringLiteral("filter/version"), 0).toInt(), 0, 3));
  filter.sameness = static_cast<SamenessChoice>(std::clamp(settings->value(QStringLiteral("filter/duplicates"), 0).toInt(), 0, 4));
  const int sortColumn = std::clamp(settings->value(QStringLiteral("sort/column"), static_cast<int>(CollectionColumn::Name)).toInt(),
                                    0, static_cast<int>(CollectionColumn::Count) - 1);
  const auto sortOrder = settings->value(QStringLiteral("sort/descending"), false).toBool() ? Qt::DescendingOrder : Qt::AscendingOrder;
  const int side = std::clamp(settings->value(QStringLiteral("view/minimapSize"), 128).toInt(), kSmallestSide, kLargestSide);
  const bool grid = settings->value(QStringLiteral("view/grid"), false).toBool();
  settingControls_ = true;  // nothing is saved while the saved state is read
  slider_->setValue(side);
  table_->sortByColumn(sortColumn, sortOrder);
  settingControls_ = false;
  // This already saves, at a moment when the table is still the shown view, and so writes
  // "view/grid" as false. That is why the stored value was read into a local first; showGrid then
  // switches and saves the right one.
  setFilter(filter);
  showGrid(grid);
}

void CollectionWindow::SaveSettings() const {
  if (settingControls_) return;
  const auto settings = OpenSettings(hooks_.settingsFile);
  const CollectionFilter& filter = filterModel_->filter();
  settings->setValue(QStringLiteral("filter/text"), filter.text);
  settings->setValue(QStringLiteral("filter/era"), filter.era);
  settings->setValue(QStringLiteral("filter/mapSize"), filter.mapSize);
  settings->setValue(QStringLiteral("filter/playersFrom"), filter.playersFrom);
  settings->setValue(QStringLiteral("filter/playersTo"), filter.playersTo);
  // The choices are stored as numbers, so renumbering an enum changes what saved settings mean.
  // The key "filter/duplicates" holds the sameness choice, here and in LoadSettings alike.
  settings->setValue(QStringLiteral("filter/verdict"), static_cast<int>(filter.verdict));
  settings->setValue(QStringLiteral("filter/version"), static_cast<int>(filter.version));
  settings->setValue(QStringLiteral("filter/duplicates"), static_cast<int>(filter.sameness));
  // This is the column's logical number, which stays the same when the user drags the columns into
  // another order.
  settings->setValue(QStringLiteral("sort/column"), table_->horizontalHeader()->sortIndicatorSection());
  settings->setValue(QStringLiteral("sort/descending"), table_->horizontalHeader()->sortIndicatorOrder() == Qt::DescendingOrder);
  settings->setValue(QStringLiteral("view/minimapSize"), slider_->value());
  settings->setValue(QStringLiteral("view/grid"), views_->currentWidget() == grid_);
}

}  // namespace tarvik::ui
