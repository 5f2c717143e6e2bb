/*
 * Paints a list row from left to right as margin, indent, picture, gap and text, and reports a
 * matching size. Everything about the item comes from the model's roles, while the height and
 * indent step are fixed at construction.
 */
#include "ui/controls/list_item_delegate.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace tarvik::ui {
namespace {

constexpr int kMargin = 2;
constexpr int kPictureSize = 16;
constexpr int kGap = 3;

}  // namespace

ListItemDelegate::ListItemDelegate(int itemHeight, int indentStep, QObject* parent)
    : QStyledItemDelegate(parent), itemHeight_(itemHeight), indentStep_(indentStep) {}

void ListItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  const QRect row = option.rect;
  const int indent = index.data(IndentRole).toInt() * indentStep_;
  // A model without IndentRole gives 0. With a step of 10, an item at level 2 starts 22 pixels
  // from the row's left edge.
  int left = row.left() + kMargin + indent;

  const QVariant decoration = index.data(Qt::DecorationRole);
  // The model may supply a pixmap, drawn at its own size, or an icon, asked for at 16 pixels. With
  // neither, the pixmap is null and the text moves into the picture's place.
  const QPixmap picture = decoration.canConvert<QPixmap>() ? decoration.value<QPixmap>()
                                                          : decoration.value<QIcon>().pixmap(kPictureSize);
  if (!picture.isNull()) {
    painter->drawPixmap(left, row.top() + (row.height() - picture.height()) / 2, picture);
    left += picture.width() + kGap;
  }

  const QString text = index.data(Qt::DisplayRole).toString();
  const int textWidth = option.fontMetrics.horizontalAdvance(text) + 2 * kMargin;
  // QRect::right() is the last pixel inside, hence the + 1: in a row from 0 to 99 with left at 21,
  // the highlight is at most 79 wide.
  const QRect textRect(left, row.top(), std::min(textWidth, row.right() - left + 1), row.height());
  const bool selected = option.state & QStyle::State_Selected;
  if (selected) painter->fillRect(textRect, option.palette.color(QPalette::Highlight));
  painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
  painter->setFont(option.font);
  painter->drawText(textRect.adjusted(kMargin, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
  if (option.state & QStyle::State_HasFocus) {
    painter->setPen(QPen(option.palette.color(QPalette::Text), 1, Qt::DotLine));
    // A one-pixel outline reaches one pixel past its rectangle on the right and bottom, so the
    // rectangle is shrunk to keep it inside.
    painter->drawRect(textRect.adjusted(0, 0, -1, -1));
  }
}

QSize ListItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const int indent = index.data(IndentRole).toInt() * indentStep_;
  // Room for the picture is counted even when the item has none. Text 50 wide at level 0 gives 4 +
  // 0 + 16 + 3 + 50 + 4 = 77.
  const int width = 2 * kMargin + indent + kPictureSize + kGap +
                    option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) +
                    2 * kMargin;
  return {width, itemHeight_};
}

}  // namespace tarvik::ui
