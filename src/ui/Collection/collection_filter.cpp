/*
 * Decides which rows of the collection are shown and in what order. setFilter stores what the find
 * bar asks for and the folded search text, then invalidates the proxy, after which Qt asks
 * filterAcceptsRow and lessThan again. Both fetch rows straight from the source model. A row is
 * shown when it passes each criterion, and rows that tie in the sorted column are ordered by name
 * and then by path.
 */
#include "ui/Collection/collection_filter.h"

#include "ui/Collection/collection_model.h"
#include "ui/Collection/folded_text.h"

namespace tarvik::ui {
namespace {

using collection::CollectionRow;

// A damaged saved game still counts as one; an absent verdict compares unequal to both, so it
// gives false.
bool IsSavegame(const CollectionRow& row) {
  return row.verdict == TReadResult::ValidSavegame || row.verdict == TReadResult::CorruptedSavegame;
}

bool PassesVerdict(const CollectionRow& row, VerdictChoice choice) {
  switch (choice) {
    case VerdictChoice::Any: return true;
    // An absent verdict fails the first test, so it is never dereferenced.
    case VerdictChoice::Valid: return row.verdict && IsValidVerdict(*row.verdict);
    case VerdictChoice::Damaged:
      return row.verdict == TReadResult::CorruptedScenario || row.verdict == TReadResult::CorruptedSavegame;
    case VerdictChoice::NotWarcraft: return row.verdict == TReadResult::NotWarcraftFile;
    // A reading that gave no verdict and one that could not open the file count alike here.
    case VerdictChoice::Unreadable: return !row.verdict || row.verdict == TReadResult::CannotOpen;
  }
  return true;
}

bool PassesVersion(const CollectionRow& row, VersionChoice choice) {
  // Saved games carry version numbers of their own, so 17 means the original game only for a
  // scenario, damaged or not.
  const bool scenario = row.verdict == TReadResult::ValidScenario || row.verdict == TReadResult::CorruptedScenario;
  switch (choice) {
    case VersionChoice::Any: return true;
    case VersionChoice::Original: return scenario && row.version == 17;
    case VersionChoice::Expansion: return scenario && row.needsExpansion;
    case VersionChoice::Savegame: return IsSavegame(row);
  }
  return true;
}

bool PassesSameness(const CollectionRow& row, SamenessChoice choice) {
  switch (choice) {
    case SamenessChoice::Any: return true;
    case SamenessChoice::AnyGroup: return row.sameBytesGroup || row.sameMapGroup || row.sameTerrainGroup;
    case SamenessChoice::SameBytes: return row.sameBytesGroup != 0;
    case SamenessChoice::SameMap: return row.sameMapGroup != 0;
    case SamenessChoice::SameTerrain: return row.sameTerrainGroup != 0;
  }
  return true;
}

// Files whose reading gave no such value sort before every file that has one.
int VerdictRank(const CollectionRow& row) { return row.verdict ? static_cast<int>(*row.verdict) : -1; }

// The strongest group first, then its id, so that each group's files sit together.
std::tuple<int, std::uint32_t> SamenessKey(const CollectionRow& row) {
  // A file in byte group 5 and map group 2 gets {0, 5} and so comes before one with only map group
  // 2, {1, 2}; ungrouped files come last.
  if (row.sameBytesGroup) return {0, row.sameBytesGroup};
  if (row.sameMapGroup) return {1, row.sameMapGroup};
  if (row.sameTerrainGroup) return {2, row.sameTerrainGroup};
  return {3, 0};
}

template <typename T>
int Compare(const T& a, const T& b) {
  // Uses nothing but operator<, so that numbers, strings and tuples can share it.
  return a < b ? -1 : (b < a ? 1 : 0);
}

int CompareText(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive); }

int CompareBy(const ShownRow& a, const ShownRow& b, CollectionColumn column) {
  const CollectionRow& x = a.row;
  const CollectionRow& y = b.row;
  switch (column) {
    case CollectionColumn::Minimap: return Compare(x.HasMinimap(), y.HasMinimap());
    case CollectionColumn::Name: return Compare(a.sortName, b.sortName);
    case CollectionColumn::Folder: return CompareText(a.folder, b.folder);
    case CollectionColumn::Verdict: return Compare(VerdictRank(x), VerdictRank(y));
    case CollectionColumn::Description: return CompareText(a.description, b.description);
    case CollectionColumn::Era: return Compare(x.era, y.era);
    case CollectionColumn::MapSize: return Compare(x.mapSize, y.mapSize);
    case CollectionColumn::Players: return Compare(x.humanPlayers, y.humanPlayers);
    // false sorts before true, so saved games follow the rest whatever their numbers: a scenario
    // of version 19 comes before a saved game of version 1.
    case CollectionColumn::Version: return Compare(std::tuple(IsSavegame(x), x.version), std::tuple(IsSavegame(y), y.version));
    case CollectionColumn::GoldMines: return Compare(x.goldMines, y.goldMines);
    case CollectionColumn::Gold: return Compare(x.goldTotal, y.goldTotal);
    case CollectionColumn::FileSize: return Compare(x.fileSize, y.fileSize);
    case CollectionColumn::Date: return Compare(x.modifiedNs, y.modifiedNs);
    case CollectionColumn::Sameness: return Compare(SamenessKey(x), SamenessKey(y));
    case CollectionColumn::Count: break;
  }
  return 0;
}

}  // namespace

CollectionFilterModel::CollectionFilterModel(CollectionModel& rows, QObject* parent)
    : QSortFilterProxyModel(parent), rows_(rows) {
  setSourceModel(&rows);
  setDynamicSortFilter(true);
}

void CollectionFilterModel::setFilter(const CollectionFilter& filter) {
  // Setting the same filter again does nothing: no new sorting and no filterApplied signal.
  if (filter == filter_) return;
  filter_ = filter;
  // Folded the same way as each row's searchKey, and set before invalidate, which makes accepts
  // run with it.
  foldedText_ = FoldedForSearch(filter.text.trimmed());
  // One layout change instead of a removal and an insertion for every stretch of rows
  // that comes and goes: cheaper for the views, and the selection is kept where its row
  // stays.
  invalidate();
  emit filterApplied();
}

bool CollectionFilterModel::accepts(const ShownRow& shown) const {
  const CollectionRow& row = shown.row;
  if (!foldedText_.isEmpty() && !shown.searchKey.contains(foldedText_)) return false;
  if (!filter_.era.isEmpty() && QLatin1String(row.era) != filter_.era) return false;
  if (filter_.mapSize != 0 && row.mapSize != filter_.mapSize) return false;
  // The full range 0 to 8 skips this test, so files that are no maps still pass. A range from 2 to
  // 8 drops them, along with maps for fewer than two human players.
  if (filter_.playersFrom > 0 || filter_.playersTo < 8) {
    if (!row.verdict || !IsWarcraftVerdict(*row.verdict)) return false;
    if (row.humanPlayers < filter_.playersFrom || row.humanPlayers > filter_.playersTo) return false;
  }
  return PassesVerdict(row, filter_.verdict) && PassesVersion(row, filter_.version) &&
         PassesSameness(row, filter_.sameness);
}

bool CollectionFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
  return accepts(rows_.row(sourceRow));
}

// Equal keys fall back on the name and then the path, so that the order is the same on
// every run whatever order the index found the files in.
bool CollectionFilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  const ShownRow& a = rows_.row(left.row());
  const ShownRow& b = rows_.row(right.row());
  int order = CompareBy(a, b, static_cast<CollectionColumn>(left.column()));
  if (order == 0 && left.column() != static_cast<int>(CollectionColumn::Name)) order = Compare(a.sortName, b.sortName);
  if (order == 0) order = Compare(a.row.path, b.row.path);
  // Strictly less: rows that compare equal give false both ways, as Qt's sort requires.
  return order < 0;
}

}  // namespace tarvik::ui
