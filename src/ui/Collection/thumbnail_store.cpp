/*
 * Turns a row and a pixel side into a picture without blocking the caller. A request first looks
 * in the picture cache, then among the known PNG paths, and only then asks the index. The index's
 * answers come back through `takeAnswers`, which starts a load for each side that was waiting. A
 * loader thread decodes and scales, then queues the result to the store's own thread, where the
 * hashes and the cache are used without locks.
 */
#include "ui/Collection/thumbnail_store.h"

#include <QFile>
#include <QImage>
#include <QPointer>

namespace tarvik::ui {
namespace {

using collection::ThumbnailSize;

// Sides 32 and 128 both use the Normal PNG, so they can share one request to the index; 129
// already needs Large.
ThumbnailSize IndexSizeFor(int side) { return side <= 128 ? ThumbnailSize::Normal : ThumbnailSize::Large; }

}  // namespace

ThumbnailStore::ThumbnailStore(collection::CollectionIndex& index, std::int64_t budgetBytes, QObject* parent)
    : QObject(parent), index_(index) {
  // Costs are counted in KiB: the default 48 MiB gives 49152, enough for 768 pictures of 128 × 128
  // at 4 bytes a pixel (64 KiB each).
  cache_.setMaxCost(static_cast<qsizetype>(budgetBytes / 1024));
  // One thread: PNGs of a few KB decode in well under a millisecond, and the index's own
  // threads need the cores.
  loaders_.setMaxThreadCount(1);
}

ThumbnailStore::~ThumbnailStore() {
  // Queued loads are dropped and a running one is waited for, because it posts its result to this
  // object.
  loaders_.clear();
  loaders_.waitForDone();
}

QPixmap ThumbnailStore::picture(collection::RowId id, int side) {
  const quint64 key = KeyOf(id, side);
  // Returned by value, since a later insert may evict and delete the cached pixmap.
  if (const QPixmap* cached = cache_.object(key)) return *cached;
  if (pending_.contains(key)) return {};
  const ThumbnailSize size = IndexSizeFor(side);
  const quint64 pngKey = KeyOf(id, static_cast<int>(size));
  pending_.insert(key);
  const auto known = pngPaths_.constFind(pngKey);
  if (known != pngPaths_.constEnd()) {
    if (known->isEmpty()) {
      pending_.remove(key);
      cache_.insert(key, new QPixmap, 1);  // none can be drawn; remember so
      return {};
    }
    Load(id, side, *known);
    return {};
  }
  // Tested before the append, because `operator[]` creates the entry. Later sides of the same PNG
  // only join the list, and the index is asked once.
  const bool asked = waitingForPng_.contains(pngKey);
  waitingForPng_[pngKey].append(side);
  if (!asked) index_.RequestThumbnail(id, size);
  return {};
}

void ThumbnailStore::takeAnswers(const std::vector<collection::ReadyThumbnail>& answers) {
  for (const collection::ReadyThumbnail& answer : answers) {
    const quint64 pngKey = KeyOf(answer.id, static_cast<int>(answer.size));
    const QString path = QFile::decodeName(QByteArray::fromStdString(answer.pngPath));
    pngPaths_.insert(pngKey, path);
    for (const int side : waitingForPng_.take(pngKey)) {
      if (path.isEmpty()) {
        pending_.remove(KeyOf(answer.id, side));
        cache_.insert(KeyOf(answer.id, side), new QPixmap, 1);
        emit pictureReady(answer.id);
      } else {
        Load(answer.id, side, path);
      }
    }
  }
}

void ThumbnailStore::forget(collection::RowId id) {
  // Loads already started carry the old number, so `Loaded` drops their results.
  ++generations_[id];
  for (const int size : {static_cast<int>(ThumbnailSize::Normal), static_cast<int>(ThumbnailSize::Large)}) {
    pngPaths_.remove(KeyOf(id, size));
    waitingForPng_.remove(KeyOf(id, size));
  }
  for (const int side : sides_) {
    cache_.remove(KeyOf(id, side));
    pending_.remove(KeyOf(id, side));
  }
}

// The newest request is loaded first: after a quick scroll the rows now in view come
// before those scrolled past.
void ThumbnailStore::Load(collection::RowId id, int side, const QString& pngPath) {
  const quint64 generation = generations_.value(id, 0);
  QPointer<ThumbnailStore> self(this);
  loaders_.start(
      [self, id, side, pngPath, generation] {
        // RGB before scaling: thumbnails may keep a palette, and Qt's smooth scaling of an
        // indexed picture rounds otherwise.
        QImage image = QImage(pngPath).convertToFormat(QImage::Format_RGB32);
        // A PNG that cannot be read stays a null image here; `Loaded` caches it as a null pixmap
        // at cost 1, so it is not read again on every paint.
        if (!image.isNull() && (image.width() != side || image.height() != side)) {
          const Qt::TransformationMode mode =
              image.width() > side ? Qt::SmoothTransformation : Qt::FastTransformation;
          image = image.scaled(side, side, Qt::KeepAspectRatio, mode);
        }
        // A QPixmap belongs to the GUI thread, so only the QImage crosses over and the conversion
        // waits for `Loaded`.
        QMetaObject::invokeMethod(
            self.data(), [self, id, side, image, generation] {
              if (self) self->Loaded(id, side, image, generation);
            },
            Qt::QueuedConnection);
      },
      ++nextPriority_);
}

void ThumbnailStore::Loaded(collection::RowId id, int side, const QImage& image, quint64 generation) {
  if (generation != generations_.value(id, 0)) return;
  const quint64 key = KeyOf(id, side);
  pending_.remove(key);
  auto* picture = new QPixmap(QPixmap::fromImage(image));
  cache_.insert(key, picture, std::max<qsizetype>(1, image.sizeInBytes() / 1024));
  emit pictureReady(id);
}

}  // namespace tarvik::ui
