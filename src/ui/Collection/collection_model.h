#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QString>

#include <deque>
#include <vector>

#include "collection/collection_index.h"
#include "collection/collection_row.h"

namespace tarvik::ui {

/// The columns of the collection's table, in their order.
enum class CollectionColumn {
  Minimap, Name, Folder, Verdict, Description, Era, MapSize, Players, Version, GoldMines, Gold,
  FileSize, Date, Sameness, Count
};

/// The sameness levels a file can share with others, weakest last.
enum class SamenessLevel { Bytes, Map, Terrain };

/// One row as the window shows it: the index's row and the texts made from it once.
struct ShownRow {
  collection::CollectionRow row;
  QString name;
  QString folder;
  QString description;
  QString verdictText;  ///< "Damaged scenario: the unit section is cut short", ...
  QString versionText;
  QString samenessText;
  QString dateText;
  QString sizeText;       ///< the cells that are numbers, made once: a frame paints many
  QString mapSizeText;
  QString playersText;
  QString goldMinesText;
  QString goldText;
  QString searchKey;  ///< name and description, folded for the search field (FoldedForSearch)
  QString sortName;   ///< the name folded: "Élan" sorts with "elan", and quickly
};

/// Every row of a collection, in the order the index gave them, as a table model; sorting
/// and filtering are the CollectionFilterModel's. Rows are found by their id, which stays
/// with a file while the window is open. The model reads no file: it takes the index's
/// changes.
class CollectionModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  /// The row's collection::RowId (quint64) under this role, its picture under ThumbnailRole
  /// (the views ask the ThumbnailStore through the window; the model has none).
  static constexpr int kRowIdRole = Qt::UserRole + 1;
  static constexpr int kPathRole = Qt::UserRole + 2;
  /// For a row without a minimap, what the grid shows in its place ("Damaged", ...); else "".
  static constexpr int kNoMinimapRole = Qt::UserRole + 3;

  explicit CollectionModel(QObject* parent = nullptr);

  /// Rows added in one event at most; more wait for the next events, so that a batch of
  /// 10,000 rows from the cache never holds the window up for long.
  static constexpr std::size_t kRowsAnEvent = 300;

  /// Applies a batch of the index's changes: rows added, changed and removed. Added rows
  /// beyond kRowsAnEvent come in the following events.
  void applyChanges(const collection::IndexChanges& changes);
  /// Rows taken from the index and not yet shown.
  std::size_t waitingCount() const { return waiting_.size(); }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDragActions() const override;

  const ShownRow& row(int sourceRow) const { return rows_[static_cast<std::size_t>(sourceRow)]; }
  /// The source row of `id`, or −1.
  int rowOf(collection::RowId id) const { return positions_.value(id, -1); }
  /// Tells the views that the picture of `id` changed.
  void thumbnailChanged(collection::RowId id);

  /// The number of files in the group of `row` at `level` (0 when it is in none).
  int groupSize(const collection::CollectionRow& row, SamenessLevel level) const;

 private:
  ShownRow MakeShownRow(const collection::CollectionRow& row) const;
  void CountGroups();
  void AddWaitingRows();
  QString SamenessTextOf(const collection::CollectionRow& row) const;

  std::vector<ShownRow> rows_;
  std::deque<collection::CollectionRow> waiting_;
  bool addingScheduled_ = false;
  QHash<collection::RowId, int> positions_;
  QHash<std::uint32_t, int> groupSizes_;  ///< group id → files; ids are unique across levels
};

/// The header caption of a column.
QString ColumnTitle(CollectionColumn column);
/// The verdict as a cell says it, with a damaged file's reason or an unreadable file's error.
QString VerdictText(const collection::CollectionRow& row);
/// The text of a size in bytes: "12.3 KB", "1,024 bytes".
QString FileSizeText(std::int64_t bytes);

}  // namespace tarvik::ui
