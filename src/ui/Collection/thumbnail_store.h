#pragma once

#include <QCache>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QThreadPool>

#include <cstdint>
#include <vector>

#include "collection/collection_index.h"

namespace tarvik::ui {

/// The minimaps of the rows in view, loaded lazily: the index names a PNG of the
/// freedesktop thumbnail cache (drawing it first where it is missing), a thread of the
/// store reads and scales it, and the picture is kept in a cache of bounded size, so that
/// scrolling through 10,000 maps holds only what fits. The views ask on every paint; the
/// first ask starts the work and gives a null picture, `pictureReady` says when to paint again.
class ThumbnailStore : public QObject {
  Q_OBJECT

 public:
  /// `index` draws and names the PNGs; the cache holds about `budgetBytes` of pictures.
  explicit ThumbnailStore(collection::CollectionIndex& index, std::int64_t budgetBytes = 48 << 20,
                          QObject* parent = nullptr);
  ~ThumbnailStore() override;

  /// The minimap of `id` at `side` pixels, or a null pixmap while it is not loaded (the
  /// loading starts then).
  QPixmap picture(collection::RowId id, int side);

  /// The index's answers to RequestThumbnail.
  void takeAnswers(const std::vector<collection::ReadyThumbnail>& answers);

  /// The file of `id` changed: its pictures are drawn again when next asked for.
  void forget(collection::RowId id);

  /// Pictures loaded and waiting to load, for tests and the benchmark.
  int cachedCount() const { return cache_.count(); }
  int pendingCount() const { return static_cast<int>(pending_.size()); }

 signals:
  void pictureReady(collection::RowId id);

 private:
  static quint64 KeyOf(collection::RowId id, int side) { return (id << 10) | static_cast<quint64>(side); }
  void Load(collection::RowId id, int side, const QString& pngPath);
  void Loaded(collection::RowId id, int side, const QImage& image, quint64 generation);

  collection::CollectionIndex& index_;
  QCache<quint64, QPixmap> cache_;  ///< cost in KiB
  QHash<quint64, QString> pngPaths_;  ///< (id, index size) → PNG; "" when none can be drawn
  QSet<quint64> pending_;             ///< (id, side) asked for and not loaded yet
  QHash<quint64, QList<int>> waitingForPng_;  ///< (id, index size) → sides waiting for it
  QSet<int> sides_;  ///< every side asked for, to find a row's pictures again
  QHash<collection::RowId, quint64> generations_;  ///< bumped by forget, so stale loads are dropped
  QThreadPool loaders_;
  int nextPriority_ = 0;
};

}  // namespace tarvik::ui
