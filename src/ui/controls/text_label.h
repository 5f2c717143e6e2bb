#pragma once

#include <QString>
#include <QWidget>

namespace tarvik::ui {

/// A label in the classic manner: a carriage return starts a new line, a tab advances to
/// the next stop (every eight average character widths of the font, counted from the
/// left edge), and with auto-size on the control takes the size of its text. The text is
/// also its accessible name.
class TextLabel : public QWidget {
  Q_OBJECT

 public:
  explicit TextLabel(const QString& text = {}, QWidget* parent = nullptr);

  void setText(const QString& text);
  const QString& text() const { return text_; }

  /// On by default; off keeps the size the control was given.
  void setAutoSize(bool on);
  /// Fill the control with the window colour before drawing, covering what lies below.
  void setFillsBackground(bool on);
  /// Puts the tab stops `pixels` apart instead of eight average character widths; 0 brings
  /// the default back.
  void setTabStopDistance(int pixels);

  /// The size the text takes when drawn.
  QSize textSize() const;
  QSize sizeHint() const override { return textSize(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  int tabStopDistance() const;
  void fitToText();

  QString text_;
  bool autoSize_ = true;
  int tabStopDistance_ = 0;
};

}  // namespace tarvik::ui
