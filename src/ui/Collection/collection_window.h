#pragma once

#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collection/collection_index.h"
#include "platform/file_system.h"
#include "ui/Collection/collection_filter.h"

class QAction;
class QComboBox;
class QItemSelectionModel;
class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTableView;
class QToolButton;

namespace tarvik::ui {

class CollectionModel;
class ComparisonWindow;
class GridItemDelegate;
class ThumbnailStore;

/// What the collection window asks of the rest of the program.
struct CollectionHooks {
  /// Shows the file in the browser window, selected and read.
  std::function<void(const std::string& path)> openInBrowser;
  /// Shows the file in the desktop's file manager; ShowInFolder when not given.
  std::function<void(const std::string& path)> showInFolder;
  /// Where the filters, the sort and the view are kept between runs; "" for the user's
  /// configuration folder (tarvik/collection.conf).
  QString settingsFile;
};

/// The collection window: every map below one folder at a glance, as a table that sorts on
/// a click or a grid of minimaps, with a find bar that filters as one types. It shows what
/// its index finds, as the index finds it, and never changes a file: Enter opens the file
/// in the browser window; "Show in Folder", copying the path and dragging rows out hand it
/// to others. A member of an archive is no file the browser can open: Enter says so in the
/// status bar, "Show in Folder" shows its archive and its path copies as text.
class CollectionWindow : public QMainWindow {
  Q_OBJECT

 public:
  /// Takes the index of the folder (not started yet) and starts it; `fileSystem` is the one
  /// the index reads, asked again before a file is handed on.
  CollectionWindow(std::unique_ptr<collection::CollectionIndex> index, platform::FileSystem& fileSystem,
                   CollectionHooks hooks, QWidget* parent = nullptr);
  ~CollectionWindow() override;

  const std::string& rootFolder() const;
  CollectionModel& rows() { return *model_; }
  CollectionFilterModel& shownRows() { return *filterModel_; }
  QTableView& table() { return *table_; }
  QListView& grid() { return *grid_; }
  QLineEdit& findField() { return *find_; }
  QLabel& countLabel() { return *count_; }
  QLabel& messageLabel() { return *message_; }
  QProgressBar& progressBar() { return *progress_; }
  ThumbnailStore& thumbnails() { return *thumbnails_; }
  QSlider& sizeSlider() { return *slider_; }

  /// The path of the file the selection is on, "" when none.
  std::string currentPath() const;
  /// The paths of the selected rows in the order shown; stops counting after three.
  std::vector<std::string> selectedPaths() const;
  /// Compare: enabled while exactly two rows are selected.
  QAction& compareAction() { return *compareAction_; }
  /// Opens a comparison window of the two selected files, first the one shown higher;
  /// nullptr unless exactly two rows are selected.
  ComparisonWindow* compareSelected();
  /// The row the selection is on, nullptr when none.
  const collection::CollectionRow* currentRow() const;
  /// Selects the row of `id` when it is shown; false when it is not.
  bool selectRow(collection::RowId id);
  /// Shows the table (false) or the grid (true).
  void showGrid(bool grid);
  bool gridShown() const;
  /// Sets every filter at once, and the find bar's controls with it.
  void setFilter(const CollectionFilter& filter);
  /// True while the index walks and reads (the progress bar and Cancel show).
  bool reading() const { return reading_; }
  /// Takes the index's waiting changes now (they come by themselves through the event loop).
  void takeChanges();

 signals:
  void closed();
  /// The shown rows changed: a filter, a sort, rows added or removed.
  void countChanged(int shown, int total);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* MakeFindBar();
  void MakeViews();
  void MakeStatusBar();
  void MakeActions();
  void ReadFilterFromControls();
  void ShowFilterInControls(const CollectionFilter& filter);
  void UpdateCount();
  void KeepSelection();
  void OpenCurrent();
  void UpdateCompareAction();
  void ShowContextMenu(const QPoint& globalPosition);
  void LoadSettings();
  void SaveSettings() const;
  std::string PathOf(const QModelIndex& proxyIndex) const;

  std::unique_ptr<collection::CollectionIndex> index_;
  platform::FileSystem& fileSystem_;
  CollectionHooks hooks_;
  CollectionModel* model_ = nullptr;
  CollectionFilterModel* filterModel_ = nullptr;
  ThumbnailStore* thumbnails_ = nullptr;
  QItemSelectionModel* selection_ = nullptr;
  QStackedWidget* views_ = nullptr;
  QTableView* table_ = nullptr;
  QListView* grid_ = nullptr;
  GridItemDelegate* gridDelegate_ = nullptr;
  QLineEdit* find_ = nullptr;
  QComboBox* era_ = nullptr;
  QComboBox* mapSize_ = nullptr;
  QSpinBox* playersFrom_ = nullptr;
  QSpinBox* playersTo_ = nullptr;
  QComboBox* verdict_ = nullptr;
  QComboBox* version_ = nullptr;
  QComboBox* sameness_ = nullptr;
  QToolButton* tableButton_ = nullptr;
  QToolButton* gridButton_ = nullptr;
  QToolButton* compareButton_ = nullptr;
  QSlider* slider_ = nullptr;
  QLabel* count_ = nullptr;
  QLabel* message_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QAction* openAction_ = nullptr;
  QAction* showInFolderAction_ = nullptr;
  QAction* copyPathAction_ = nullptr;
  QAction* compareAction_ = nullptr;
  collection::RowId keptId_ = 0;  ///< the file the selection is on, kept while filtered out
  bool settingControls_ = false;
  bool reading_ = true;
  QString lastFilterText_;
};

}  // namespace tarvik::ui
