#pragma once

#include <QSortFilterProxyModel>
#include <QString>

#include <optional>

#include "core/read_listener.h"

namespace tarvik::ui {

class CollectionModel;
struct ShownRow;

/// Which verdicts the filter lets through.
enum class VerdictChoice { Any, Valid, Damaged, NotWarcraft, Unreadable };
/// Which versions the filter lets through.
enum class VersionChoice { Any, Original, Expansion, Savegame };
/// Which files the duplicate filter lets through: all, those in a group of any level, or
/// of one level.
enum class SamenessChoice { Any, AnyGroup, SameBytes, SameMap, SameTerrain };

/// What the find bar asks for. Empty texts and "Any" let everything through.
struct CollectionFilter {
  QString text;       ///< as typed; folded once when set
  QString era;        ///< "" any, else as the row says ("Forest", ...)
  int mapSize = 0;    ///< 0 any, else the side in squares
  int playersFrom = 0;
  int playersTo = 8;
  VerdictChoice verdict = VerdictChoice::Any;
  VersionChoice version = VersionChoice::Any;
  SamenessChoice sameness = SamenessChoice::Any;

  bool operator==(const CollectionFilter&) const = default;
};

/// The rows of a CollectionModel as the find bar and the sort order choose them. Filtering
/// and sorting look at the rows directly (never through QVariant), and a new filter
/// rebuilds the order in one pass, so that a keystroke over 10,000 rows stays within a
/// frame; the selection models keep their rows through the layout change.
class CollectionFilterModel : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  explicit CollectionFilterModel(CollectionModel& rows, QObject* parent = nullptr);

  void setFilter(const CollectionFilter& filter);
  const CollectionFilter& filter() const { return filter_; }

  /// True when `row` passes the filter.
  bool accepts(const ShownRow& row) const;

 signals:
  /// The filter changed and the rows were chosen again.
  void filterApplied();

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

 private:
  CollectionModel& rows_;
  CollectionFilter filter_;
  QString foldedText_;
};

}  // namespace tarvik::ui
