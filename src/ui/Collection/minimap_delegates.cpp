/*
 * Paints a file's minimap as a grid item with its name below, or centred over an ordinary table
 * cell. Both delegates first ask the model why there is no minimap, and turn to the thumbnail
 * store only when that answer is empty. One shared helper then draws the reason, the picture or a
 * placeholder, so that both views show the same states.
 */
#include "ui/Collection/minimap_delegates.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

#include "ui/Collection/collection_model.h"
#include "ui/Collection/thumbnail_store.h"

namespace tarvik::ui {
namespace {

constexpr int kMargin = 4;
constexpr int kNameLines = 2;

// Asked by role, not by row number, since sorting and filtering move the rows.
collection::RowId IdOf(const QModelIndex& index) { return index.data(CollectionModel::kRowIdRole).value<quint64>(); }

// A grey square while the picture loads; for a file without a minimap, a white one that
// says why.
void PaintPicture(QPainter& painter, const QRect& square, const QPixmap& picture, const QPalette& palette,
                  const QString& noMinimap) {
  if (!noMinimap.isEmpty()) {
    painter.fillRect(square, palette.color(QPalette::Base));
    painter.setPen(palette.color(QPalette::Dark));
    // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's width and
    // height; the shrunken one stays inside the square.
    painter.drawRect(square.adjusted(0, 0, -1, -1));
    // In a square under 48 pixels the words are left out and the framed white square stands alone.
    if (square.width() >= 48) {
      painter.setPen(palette.color(QPalette::Text));
      painter.drawText(square, Qt::AlignCenter | Qt::TextWordWrap, noMinimap);
    }
    return;
  }
  if (picture.isNull()) {
    painter.fillRect(square, palette.color(QPalette::Mid));
    return;
  }
  // The longer side fills the square and the rest is centred: a 128 by 64 picture in a square of
  // 96 becomes 96 by 48, 24 pixels down.
  const QSize size = picture.size().scaled(square.size(), Qt::KeepAspectRatio);
  painter.drawPixmap(QRect(QPoint(square.x() + (square.width() - size.width()) / 2,
                                  square.y() + (square.height() - size.height()) / 2), size),
                     picture);
}

// The name in up to two lines, the second elided where the name goes on.
void PaintName(QPainter& painter, const QRect& area, const QString& name, const QFont& font) {
  const QFontMetrics metrics(font);
  QTextLayout layout(name, font);
  QTextOption option(Qt::AlignHCenter);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  QStringList lines;
  for (int i = 0; i < kNameLines; ++i) {
    QTextLine line = layout.createLine();
    // A name that fits on one line yields no second one, and nothing is drawn for it.
    if (!line.isValid()) break;
    line.setLineWidth(area.width());
    const int start = line.textStart();
    // The last line takes all the rest of the name, not just what the layout put there: cut to the
    // width already, it would never show the ellipsis.
    lines << (i + 1 == kNameLines ? metrics.elidedText(name.mid(start), Qt::ElideRight, area.width())
                                  : name.mid(start, line.textLength()));
  }
  layout.endLayout();
  // A space left where the line wrapped would push the centred text aside, so it is trimmed.
  for (int i = 0; i < lines.size(); ++i)
    painter.drawText(QRect(area.x(), area.y() + i * metrics.height(), area.width(), metrics.height()),
                     Qt::AlignHCenter | Qt::AlignVCenter, lines[i].trimmed());
}

}  // namespace

GridItemDelegate::GridItemDelegate(ThumbnailStore& thumbnails, QObject* parent)
    : QStyledItemDelegate(parent), thumbnails_(thumbnails) {}

QSize GridItemDelegate::itemSize(const QFont& font) const {
  // Names keep a width of 96 when the pictures are smaller: a side of 64 gives 96 + 8 = 104
  // across. The height always holds two lines of text, so that items with short and long names are
  // equally tall.
  const int width = std::max(side_, 96) + 2 * kMargin;
  return {width, side_ + 3 * kMargin + kNameLines * QFontMetrics(font).height()};
}

QSize GridItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return itemSize(option.font);
}

void GridItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  painter->save();
  const QRect box = option.rect;
  const bool selected = option.state & QStyle::State_Selected;
  if (selected) painter->fillRect(box, option.palette.color(QPalette::Highlight));
  const QRect square(box.x() + (box.width() - side_) / 2, box.y() + kMargin, side_, side_);
  const QString noMinimap = index.data(CollectionModel::kNoMinimapRole).toString();
  PaintPicture(*painter, square, noMinimap.isEmpty() ? thumbnails_.picture(IdOf(index), side_) : QPixmap(),
               option.palette, noMinimap);
  // Set after the picture, which may leave its own pen behind; the name is drawn with whatever pen
  // is current.
  painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
  const QRect nameArea(box.x() + kMargin, square.bottom() + kMargin, box.width() - 2 * kMargin,
                       box.bottom() - square.bottom() - kMargin);
  PaintName(*painter, nameArea, index.data(Qt::DisplayRole).toString(), option.font);
  if (option.state & QStyle::State_HasFocus) {
    QStyleOptionFocusRect focus;
    focus.initFrom(option.widget);
    focus.rect = box.adjusted(1, 1, -1, -1);
    focus.backgroundColor = option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
    QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
  }
  painter->restore();
}

TableMinimapDelegate::TableMinimapDelegate(ThumbnailStore& thumbnails, QObject* parent)
    : QStyledItemDelegate(parent), thumbnails_(thumbnails) {}

QSize TableMinimapDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return {kSide + 2 * kMargin, kSide + 2};
}

void TableMinimapDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem plain = option;
  initStyleOption(&plain, index);
  // The style draws the cell's background and selection first, as for other cells; the minimap
  // then goes on top.
  QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter, option.widget);
  const QRect square(option.rect.x() + (option.rect.width() - kSide) / 2,
                     option.rect.y() + (option.rect.height() - kSide) / 2, kSide, kSide);
  const QString noMinimap = index.data(CollectionModel::kNoMinimapRole).toString();
  PaintPicture(*painter, square, noMinimap.isEmpty() ? thumbnails_.picture(IdOf(index), kSide) : QPixmap(),
               option.palette, noMinimap);
}

}  // namespace tarvik::ui
