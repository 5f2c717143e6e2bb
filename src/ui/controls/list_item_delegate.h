#pragma once

#include <QStyledItemDelegate>

namespace tarvik::ui {

/// Draws the items of the classic file and directory lists: a fixed item height, a small
/// picture, the name, and the highlight behind the name only. An item may carry an
/// indent level (IndentRole) that shifts it right by one step a level.
class ListItemDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int IndentRole = Qt::UserRole + 100;

  ListItemDelegate(int itemHeight, int indentStep, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  int itemHeight_;
  int indentStep_;
};

}  // namespace tarvik::ui
