/*
 * Answers Qt's accessibility layer, through an installed factory, with a fixed role for each
 * hand-painted control it asks about.
 */
#include "ui/controls/accessible_roles.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "ui/controls/bevel_panel.h"
#include "ui/controls/image_box.h"
#include "ui/controls/text_label.h"

namespace tarvik::ui {
namespace {

QAccessibleInterface* RoleOfPaintedControl(const QString&, QObject* object) {
  QWidget* widget = qobject_cast<QWidget*>(object);
  if (!widget) return nullptr;
  if (qobject_cast<ImageBox*>(widget)) return new QAccessibleWidget(widget, QAccessible::Graphic);
  if (qobject_cast<TextLabel*>(widget) || qobject_cast<BevelPanel*>(widget))
    return new QAccessibleWidget(widget, QAccessible::StaticText);
  // Null means this factory has no answer, so Qt goes on to its other factories and its built-in
  // interfaces.
  return nullptr;
}

}  // namespace

void InstallAccessibleRoles() {
  static const bool installed = [] {
    QAccessible::installFactory(&RoleOfPaintedControl);
    return true;
  }();
  (void)installed;
}

}  // namespace tarvik::ui
