#pragma once

#include <QStyledItemDelegate>

namespace tarvik::ui {

class ThumbnailStore;

/// The grid's items: the minimap at the chosen side, the name under it in up to two lines.
class GridItemDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  GridItemDelegate(ThumbnailStore& thumbnails, QObject* parent = nullptr);

  void setSide(int side) { side_ = side; }
  int side() const { return side_; }
  /// The size of every item at the present side (the grid's items are all alike).
  QSize itemSize(const QFont& font) const;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  ThumbnailStore& thumbnails_;
  int side_ = 128;
};

/// The table's minimap column: a small minimap in each row.
class TableMinimapDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kSide = 32;

  TableMinimapDelegate(ThumbnailStore& thumbnails, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  ThumbnailStore& thumbnails_;
};

}  // namespace tarvik::ui
