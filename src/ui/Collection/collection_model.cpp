/*
 * Holds the collection's files as table rows whose display, sort and search texts are made in
 * advance, so that views and the proxy read them ready. applyChanges takes the index's changes in
 * the order removed, changed, added; new rows wait in a queue that AddWaitingRows empties in
 * batches through the event loop. rows_ keeps the rows and positions_ the row number of each id,
 * so whatever moves rows must mend both. When group membership moves, CountGroups counts the rows
 * again and renews the texts about duplicates.
 */
#include "ui/Collection/collection_model.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <functional>

#include "ui/Collection/folded_text.h"

namespace tarvik::ui {
namespace {

using collection::CollectionRow;

QString Utf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString VersionTextOf(const CollectionRow& row) {
  // A file that is no Warcraft II file, or gave no verdict, gets an empty cell; the test for a
  // verdict must stand before its use.
  if (!row.verdict || !IsWarcraftVerdict(*row.verdict)) return {};
  const bool savegame = *row.verdict == TReadResult::ValidSavegame || *row.verdict == TReadResult::CorruptedSavegame;
  // Scenarios and saved games number their versions separately. A saved game of version 3 reads
  // "Saved game (3)", a scenario of version 18 just "18".
  if (savegame) {
    if (row.version == 1) return QStringLiteral("Saved game");
    if (row.version == 2) return QStringLiteral("Saved game (demo)");
    return QStringLiteral("Saved game (%1)").arg(row.version);
  }
  if (row.version == 17) return QStringLiteral("Original");
  if (row.version == 19) return QStringLiteral("Expansion");
  return QString::number(row.version);
}

// Rows are many and few of them get a tooltip: the whole path and every sameness level.
QString ToolTipOf(const ShownRow& shown, CollectionColumn column) {
  switch (column) {
    case CollectionColumn::Verdict: return shown.verdictText;
    case CollectionColumn::Description: return shown.description;
    case CollectionColumn::Sameness: return shown.samenessText;
    default: return QFile::decodeName(QByteArray::fromStdString(shown.row.path));
  }
}

// The short word the grid shows where a file has no minimap.
QString NoMinimapText(const CollectionRow& row) {
  if (row.HasMinimap()) return {};
  // An absent verdict is tested before it is dereferenced and reads the same as a file that did
  // not open.
  if (!row.verdict || *row.verdict == TReadResult::CannotOpen) return QStringLiteral("Cannot be read");
  if (*row.verdict == TReadResult::NotWarcraftFile) return QStringLiteral("No map");
  return QStringLiteral("Damaged");
}

}  // namespace

QString ColumnTitle(CollectionColumn column) {
  switch (column) {
    case CollectionColumn::Minimap: return QStringLiteral("Minimap");
    case CollectionColumn::Name: return QStringLiteral("Name");
    case CollectionColumn::Folder: return QStringLiteral("Folder");
    case CollectionColumn::Verdict: return QStringLiteral("Verdict");
    case CollectionColumn::Description: return QStringLiteral("Description");
    case CollectionColumn::Era: return QStringLiteral("Era");
    case CollectionColumn::MapSize: return QStringLiteral("Map Size");
    case CollectionColumn::Players: return QStringLiteral("Players");
    case CollectionColumn::Version: return QStringLiteral("Version");
    case CollectionColumn::GoldMines: return QStringLiteral("Gold Mines");
    case CollectionColumn::Gold: return QStringLiteral("Gold");
    case CollectionColumn::FileSize: return QStringLiteral("File Size");
    case CollectionColumn::Date: return QStringLiteral("Date");
    case CollectionColumn::Sameness: return QStringLiteral("Duplicates");
    case CollectionColumn::Count: break;
  }
  return {};
}

QString VerdictText(const CollectionRow& row) {
  // Without a verdict there is only the error text to show; the switch below dereferences the
  // verdict and must not be reached then.
  if (!row.verdict) return QStringLiteral("Cannot be read: ") + Utf8(row.error);
  const QString reason = Utf8(row.damageText);
  switch (*row.verdict) {
    case TReadResult::ValidScenario: return QStringLiteral("Valid scenario");
    case TReadResult::ValidSavegame: return QStringLiteral("Valid saved game");
    case TReadResult::CorruptedScenario:
      return reason.isEmpty() ? QStringLiteral("Damaged scenario") : QStringLiteral("Damaged scenario: ") + reason;
    case TReadResult::CorruptedSavegame:
      return reason.isEmpty() ? QStringLiteral("Damaged saved game") : QStringLiteral("Damaged saved game: ") + reason;
    case TReadResult::NotWarcraftFile: return QStringLiteral("Not a Warcraft II file");
    case TReadResult::CannotOpen:
      return row.error.empty() ? QStringLiteral("Cannot be opened") : QStringLiteral("Cannot be opened: ") + Utf8(row.error);
  }
  return {};
}

QString FileSizeText(std::int64_t bytes) {
  const QLocale locale = QLocale::system();
  // Small sizes are given exactly: 1023 reads as whole bytes, while 1536 is divided by 1024 and
  // shown as 1.5 of the next unit.
  if (bytes < 1024) return locale.toString(static_cast<qlonglong>(bytes)) + QStringLiteral(" bytes");
  return locale.formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

CollectionModel::CollectionModel(QObject* parent) : QAbstractTableModel(parent) {}

// Makes a row's texts except the one about duplicates, which needs the group sizes of the whole
// model and comes from CountGroups.
ShownRow CollectionModel::MakeShownRow(const CollectionRow& row) const {
  ShownRow shown;
  shown.row = row;
  shown.name = Utf8(row.displayName);
  shown.folder = Utf8(row.folder);
  shown.description = Utf8(row.description);
  shown.verdictText = VerdictText(row);
  shown.versionText = VersionTextOf(row);
  // A time of 0 stands for no date and leaves the cell empty. Otherwise nanoseconds become
  // milliseconds, 1,500,000,000 giving 1500, and are shown in local time.
  if (row.modifiedNs != 0)
    shown.dateText = QDateTime::fromMSecsSinceEpoch(row.modifiedNs / 1'000'000).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
  // The search looks at both texts at once; a line break keeps a match from spanning them.
  const bool warcraft = row.verdict && IsWarcraftVerdict(*row.verdict);
  shown.sizeText = FileSizeText(row.fileSize);
  if (warcraft && row.mapSize > 0) shown.mapSizeText = QStringLiteral("%1 × %1").arg(row.mapSize);
  if (warcraft) shown.playersText = QString::number(row.humanPlayers);
  // Gold is shown only where the row has a minimap; elsewhere the cells stay empty, which tells
  // "not known" from a true 0.
  if (row.HasMinimap()) {
    shown.goldMinesText = QString::number(row.goldMines);
    shown.goldText = QLocale::system().toString(static_cast<qlonglong>(row.goldTotal));
  }
  shown.sortName = FoldedForSearch(shown.name);
  shown.searchKey = shown.sortName + QChar(u'\n') + FoldedForSearch(shown.description);
  return shown;
}

// Works from ids, not positions, since rows move while the changes are applied. Removals go first,
// then changes, then the queue of waiting rows is brought up to date, and only then are the texts
// about groups renewed. An id both removed and added in one call ends up as a new row at the end.
void CollectionModel::applyChanges(const collection::IndexChanges& changes) {
  bool groupsMoved = !changes.removed.empty();
  // Removed from the back, so that the positions still to remove stay right; the rows
  // after each one move up, as the views and the proxy expect of a removal.
  std::vector<int> gone;
  for (const collection::RowId id : changes.removed)
    if (const int at = rowOf(id); at >= 0) gone.push_back(at);
  // Sorting also brings equal positions together, which unique needs. Were an id listed twice, its
  // position would otherwise be removed twice and take a neighbour with it.
  std::sort(gone.begin(), gone.end(), std::greater<>());
  gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
  for (const int at : gone) {
    beginRemoveRows({}, at, at);
    // Must run before the erase, while the position still leads to the row that goes.
    positions_.remove(rows_[static_cast<std::size_t>(at)].row.id);
    rows_.erase(rows_.begin() + at);
    endRemoveRows();
  }
  // Only rows from the lowest removed position on have moved. With 8 rows and 5 and 2 removed,
  // gone ends in 2, and positions 2 to 5 are written again.
  if (!gone.empty())
    for (int at = gone.back(); at < static_cast<int>(rows_.size()); ++at)
      positions_[rows_[static_cast<std::size_t>(at)].row.id] = at;
  for (const CollectionRow& changed : changes.changed) {
    const int at = rowOf(changed.id);
    if (at < 0) {
      // A row still waiting to be shown takes its new contents there.
      for (CollectionRow& waiting : waiting_)
        if (waiting.id == changed.id) waiting = changed;
      continue;
    }
    // Compared before the row is overwritten below, as the old group ids are gone afterwards.
    groupsMoved = groupsMoved || changed.sameBytesGroup != row(at).row.sameBytesGroup ||
                  changed.sameMapGroup != row(at).row.sameMapGroup ||
                  changed.sameTerrainGroup != row(at).row.sameTerrainGroup;
    rows_[static_cast<std::size_t>(at)] = MakeShownRow(changed);
    emit dataChanged(index(at, 0), index(at, columnCount() - 1));
  }
  // Done before the additions are queued, or an id that is removed and added in the same call
  // would be lost.
  if (!changes.removed.empty() && !waiting_.empty())
    std::erase_if(waiting_, [&](const CollectionRow& waiting) {
      return std::find(changes.removed.begin(), changes.removed.end(), waiting.id) != changes.removed.end();
    });
  waiting_.insert(waiting_.end(), changes.added.begin(), changes.added.end());
  if (groupsMoved && !rows_.empty()) {
    CountGroups();
    const int column = static_cast<int>(CollectionColumn::Sameness);
    emit dataChanged(index(0, column), index(rowCount() - 1, column));
  }
  AddWaitingRows();
}

// Moves up to kRowsAnEvent new rows from the queue into the model and books itself again for the
// rest, so that a large collection does not hold up the window while its rows are made.
void CollectionModel::AddWaitingRows() {
  addingScheduled_ = false;
  bool groupsMoved = false;
  std::vector<CollectionRow> fresh;
  while (!waiting_.empty() && fresh.size() < kRowsAnEvent) {
    CollectionRow added = std::move(waiting_.front());
    waiting_.pop_front();
    // An id the model has already is a change that came as an addition; take it as one.
    if (const int at = rowOf(added.id); at >= 0) {
      rows_[static_cast<std::size_t>(at)] = MakeShownRow(added);
      emit dataChanged(index(at, 0), index(at, columnCount() - 1));
      // Set without comparing, because the remade row has no text about duplicates until
      // CountGroups runs.
      groupsMoved = true;
      continue;
    }
    fresh.push_back(std::move(added));
  }
  if (!fresh.empty()) {
    const int first = static_cast<int>(rows_.size());
    // Both ends are inclusive: 3 new rows after 10 are announced as 10 to 12, and the loop below
    // must append exactly that many.
    beginInsertRows({}, first, first + static_cast<int>(fresh.size()) - 1);
    for (const CollectionRow& added : fresh) {
      positions_.insert(added.id, static_cast<int>(rows_.size()));
      rows_.push_back(MakeShownRow(added));
      groupsMoved = groupsMoved || added.sameBytesGroup || added.sameMapGroup || added.sameTerrainGroup;
    }
    endInsertRows();
  }
  if (!waiting_.empty() && !addingScheduled_) {
    addingScheduled_ = true;
    // A zero timer fires once control is back in the event loop, so input and painting get their
    // turn between batches. With the model as its context, the call is dropped if the model is
    // destroyed.
    QTimer::singleShot(0, this, &CollectionModel::AddWaitingRows);
  }
  if (groupsMoved && !rows_.empty()) {
    CountGroups();
    const int column = static_cast<int>(CollectionColumn::Sameness);
    emit dataChanged(index(0, column), index(rowCount() - 1, column));
  }
}

// Two passes: a text names its group's size, which is known only when the last row has been
// counted. The three levels share one table, so the counts hold only while no id is used on two
// levels.
void CollectionModel::CountGroups() {
  groupSizes_.clear();
  for (const ShownRow& shown : rows_)
    for (const std::uint32_t group : {shown.row.sameBytesGroup, shown.row.sameMapGroup, shown.row.sameTerrainGroup})
      if (group != 0) ++groupSizes_[group];
  for (ShownRow& shown : rows_) shown.samenessText = SamenessTextOf(shown.row);
}

int CollectionModel::groupSize(const CollectionRow& row, SamenessLevel level) const {
  const std::uint32_t group = level == SamenessLevel::Bytes ? row.sameBytesGroup
                              : level == SamenessLevel::Map ? row.sameMapGroup
                                                            : row.sameTerrainGroup;
  return group == 0 ? 0 : groupSizes_.value(group, 0);
}

// The strongest level names the group; a weaker one adds files the stronger one lacks.
QString CollectionModel::SamenessTextOf(const CollectionRow& row) const {
  QStringList parts;
  // Byte group 3 with 2 files and map group 7 with 4 give "Same bytes #3 (2 files), same map #7 (4
  // files)".
  const auto part = [&](SamenessLevel level, std::uint32_t group, const char* what) {
    if (group == 0) return;
    parts << QStringLiteral("%1 #%2 (%3 files)").arg(QLatin1String(what)).arg(group).arg(groupSize(row, level));
  };
  part(SamenessLevel::Bytes, row.sameBytesGroup, "same bytes");
  part(SamenessLevel::Map, row.sameMapGroup, "same map");
  part(SamenessLevel::Terrain, row.sameTerrainGroup, "same terrain");
  if (parts.isEmpty()) return {};
  parts.front()[0] = parts.front()[0].toUpper();
  return parts.join(QStringLiteral(", "));
}

int CollectionModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int CollectionModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(CollectionColumn::Count);
}

QVariant CollectionModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const ShownRow& shown = row(index.row());
  const CollectionRow& r = shown.row;
  const auto column = static_cast<CollectionColumn>(index.column());
  if (role == kRowIdRole) return QVariant::fromValue<quint64>(r.id);
  if (role == kPathRole) return QByteArray::fromStdString(r.path);
  if (role == kNoMinimapRole) return NoMinimapText(r);
  if (role == Qt::ToolTipRole) return ToolTipOf(shown, column);
  if (role == Qt::TextAlignmentRole) {
    switch (column) {
      case CollectionColumn::MapSize: case CollectionColumn::Players: case CollectionColumn::GoldMines:
      case CollectionColumn::Gold: case CollectionColumn::FileSize:
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
      default: return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    }
  }
  // The minimap cell is a picture; screen readers hear what it shows.
  if (column == CollectionColumn::Minimap && (role == Qt::AccessibleTextRole || role == Qt::DisplayRole)) {
    // No text is given for display, so that none is drawn over the picture.
    if (role == Qt::DisplayRole) return {};
    return r.HasMinimap() ? QStringLiteral("Minimap of %1").arg(shown.name) : QStringLiteral("No minimap");
  }
  // The name cell speaks for the whole row, for example "Valid scenario, Forest, 128 × 128, 4
  // players, in Maps"; an absent era, minimap or folder is left out.
  if (role == Qt::AccessibleDescriptionRole && column == CollectionColumn::Name) {
    QStringList facts{shown.verdictText};
    if (!r.era.empty()) facts << QString::fromStdString(r.era);
    if (r.HasMinimap()) facts << QStringLiteral("%1 × %1").arg(r.mapSize) << QStringLiteral("%1 players").arg(r.humanPlayers);
    if (!shown.folder.isEmpty()) facts << QStringLiteral("in ") + shown.folder;
    return facts.join(QStringLiteral(", "));
  }
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
  switch (column) {
    case CollectionColumn::Name: return shown.name;
    case CollectionColumn::Folder: return shown.folder;
    case CollectionColumn::Verdict: return shown.verdictText;
    case CollectionColumn::Description: return shown.description;
    case CollectionColumn::Era: return QString::fromStdString(r.era);
    case CollectionColumn::MapSize: return shown.mapSizeText;
    case CollectionColumn::Players: return shown.playersText;
    case CollectionColumn::Version: return shown.versionText;
    case CollectionColumn::GoldMines: return shown.goldMinesText;
    case CollectionColumn::Gold: return shown.goldText;
    case CollectionColumn::FileSize: return shown.sizeText;
    case CollectionColumn::Date: return shown.dateText;
    case CollectionColumn::Sameness: return shown.samenessText;
    default: return {};
  }
}

QVariant CollectionModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  return ColumnTitle(static_cast<CollectionColumn>(section));
}

Qt::ItemFlags CollectionModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Dragging out is offered, but nothing may be dropped or edited here.
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

QStringList CollectionModel::mimeTypes() const {
  return {QStringLiteral("text/uri-list"), QStringLiteral("text/plain")};
}

// File URIs made from the raw bytes of each path, so that names that are no UTF-8 arrive
// as they are on disk. Members of archives are no files a file manager could take: they
// go along as the text of their paths only.
QMimeData* CollectionModel::mimeData(const QModelIndexList& indexes) const {
  QList<QUrl> urls;
  QStringList members;
  QList<int> seen;
  for (const QModelIndex& index : indexes) {
    // A selected row arrives as one index for each of its cells; without this check its file would
    // be listed once per column.
    if (!index.isValid() || seen.contains(index.row())) continue;
    seen << index.row();
    const collection::CollectionRow& shown = row(index.row()).row;
    if (shown.InArchive())
      members << QFile::decodeName(QByteArray::fromStdString(shown.path));
    else
      urls << QUrl::fromEncoded(QByteArray::fromStdString(collection::FileUriOf(shown.path)));
  }
  // The caller takes ownership, as Qt requires of mimeData. A format without content is not set,
  // so a drag of archive members alone offers no URLs.
  auto* data = new QMimeData;
  if (!urls.isEmpty()) data->setUrls(urls);
  if (!members.isEmpty()) data->setText(members.join(QLatin1Char('\n')));
  return data;
}

Qt::DropActions CollectionModel::supportedDragActions() const { return Qt::CopyAction | Qt::LinkAction; }

void CollectionModel::thumbnailChanged(collection::RowId id) {
  const int at = rowOf(id);
  if (at < 0) return;
  // Only the picture role of the leading columns is announced, so views need not refresh the
  // texts. A row that is still waiting has no position and was skipped above.
  emit dataChanged(index(at, 0), index(at, static_cast<int>(CollectionColumn::Name)), {Qt::DecorationRole});
}

}  // namespace tarvik::ui
