#include "ui/Collection/comparison_window.h"

#include <QColor>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/read_listener.h"
#include "core/user_file_reader.h"
#include "examine/examination.h"
#include "platform/native_path.h"
#include "ui/controls/qt_conversions.h"

namespace tarvik::ui {
namespace {

constexpr int kPictureSide = 256;

QString Utf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString Capitalized(QString text) {
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return text;
}

// The command line's arrows, as the window's font has them.
QString Arrowed(const std::string& line) { return Utf8(line).replace(QStringLiteral(" -> "), QStringLiteral(" → ")); }

// The colours of the picture with what each means, a framed square before each text (the
// white one shows on a light window too).
QWidget* MakeLegend() {
  struct Entry {
    Rgb colour;
    const char* name;
    const char* meaning;
  };
  const Entry entries[] = {{examine::kChangedTerrainColour, "White", "terrain changed"},
                           {examine::kUnitGoneColour, "Red", "unit removed or moved away"},
                           {examine::kUnitArrivedColour, "Green", "unit added or moved here"},
                           {examine::kResourceChangedColour, "Amber", "gold or oil changed"}};
  auto* legend = new QWidget;
  auto* grid = new QGridLayout(legend);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(2);
  int row = 0;
  for (const auto& [colour, name, meaning] : entries) {
    QPixmap square(12, 12);
    square.fill(QColor(colour.r, colour.g, colour.b));
    QPainter painter(&square);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, 11, 11);
    painter.end();
    auto* swatch = new QLabel;
    swatch->setPixmap(square);
    auto* words = new QLabel(QString::fromUtf8(meaning));
    swatch->setAccessibleName(QString::fromUtf8(name));
    words->setAccessibleName(words->text());
    grid->addWidget(swatch, row, 0);
    grid->addWidget(words, row++, 1);
  }
  grid->setColumnStretch(1, 1);
  legend->setAccessibleName(QStringLiteral(
      "The second map dimmed; white: terrain changed; red: unit removed or moved away; green: unit added or "
      "moved here; amber: gold or oil changed"));
  return legend;
}

QLabel* PictureBox() {
  auto* label = new QLabel;
  label->setFixedSize(kPictureSide + 2, kPictureSide + 2);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  label->setFrameShape(QFrame::Box);
  label->setMargin(0);
  return label;
}

// A picture in its box, or the reason there is none as the box's text.
void ShowInBox(QLabel& box, const QImage& image, const QString& name, const QString& none) {
  if (image.isNull()) {
    box.setPixmap({});
    box.setText(none);
    box.setAccessibleName(none);
    return;
  }
  // Whole pixels a cell: the minimap is enlarged, the 512-pixel picture halved.
  box.setPixmap(QPixmap::fromImage(image.scaled(kPictureSide, kPictureSide, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
  box.setAccessibleName(name);
}

}  // namespace

ComparisonWindow::ComparisonWindow(std::string first, std::string second, platform::FileSystem& fileSystem,
                                   QWidget* parent)
    : QWidget(parent, Qt::Window), paths_{std::move(first), std::move(second)},
      fileSystem_(fileSystem, static_cast<std::size_t>(kLargestUserFile)) {
  setObjectName(QStringLiteral("ComparisonWindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(12);
  for (int which = 0; which < 2; ++which) {
    captions_[which] = new QLabel;
    QFont bold = captions_[which]->font();
    bold.setBold(true);
    captions_[which]->setFont(bold);
    fileLabels_[which] = new QLabel;
    fileLabels_[which]->setWordWrap(true);
    fileLabels_[which]->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    fileLabels_[which]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    fileLabels_[which]->setMaximumWidth(kPictureSide + 2);
    minimaps_[which] = PictureBox();
    grid->addWidget(captions_[which], 0, which);
    grid->addWidget(minimaps_[which], 1, which);
    grid->addWidget(fileLabels_[which], 2, which);
  }
  auto* pictureCaption = new QLabel(QStringLiteral("What changed"));
  pictureCaption->setFont(captions_[0]->font());
  picture_ = PictureBox();
  picture_->setObjectName(QStringLiteral("DifferencePicture"));
  legend_ = MakeLegend();
  grid->addWidget(pictureCaption, 0, 2);
  grid->addWidget(picture_, 1, 2);
  grid->addWidget(legend_, 2, 2, Qt::AlignTop);
  grid->setColumnStretch(3, 1);
  layout->addLayout(grid);

  sameness_ = new QLabel;
  sameness_->setObjectName(QStringLiteral("SamenessLabel"));
  sameness_->setFont(captions_[0]->font());
  sameness_->setWordWrap(true);
  sameness_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  layout->addWidget(sameness_);
  differences_ = new QListWidget;
  differences_->setObjectName(QStringLiteral("DifferenceList"));
  differences_->setAccessibleName(QStringLiteral("Differences"));
  differences_->setSelectionMode(QAbstractItemView::SingleSelection);
  differences_->setWordWrap(true);
  differences_->setUniformItemSizes(false);
  layout->addWidget(differences_, 1);

  auto* buttons = new QDialogButtonBox;
  swap_ = buttons->addButton(QStringLiteral("&Swap"), QDialogButtonBox::ActionRole);
  swap_->setToolTip(QStringLiteral("Compare the second file with the first"));
  QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
  connect(swap_, &QPushButton::clicked, this, &ComparisonWindow::swapFiles);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  layout->addWidget(buttons);
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, &QWidget::close);

  Compare();
  resize(3 * (kPictureSide + 2) + 60, 660);
}

// The list has the focus when the window opens: a screen reader starts on the first line.
void ComparisonWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) differences_->setFocus();
}

void ComparisonWindow::swapFiles() {
  std::swap(paths_[0], paths_[1]);
  Compare();
}

void ComparisonWindow::Compare() {
  comparison_ = examine::CompareFiles(paths_[0], paths_[1], fileSystem_, examine::DifferencePicture::Yes);
  words_ = examine::DescribeComparison(comparison_);
  const QString names[2] = {ShownName(platform::FileNameOf(paths_[0])), ShownName(platform::FileNameOf(paths_[1]))};
  setWindowTitle(QStringLiteral("Compare – %1 and %2").arg(names[0], names[1]));
  for (int which = 0; which < 2; ++which) {
    // The minimap as the browser draws it; a file that cannot be read is not tried again.
    examine::Examination examination;
    if (!comparison_.files[which].problem) examination = examine::Examine(paths_[which], fileSystem_);
    ShowFile(which, examination);
  }
  fileSystem_.CloseArchive();  // others may write the archive again
  ShowPicture();
  ShowDifferences();
}

void ComparisonWindow::ShowFile(int which, const examine::Examination& examination) {
  const QString name = ShownName(platform::FileNameOf(paths_[which]));
  const QString folder = ShownName(platform::ParentDirOf(paths_[which]));
  const QString verdict = Capitalized(Utf8(words_.files[which]));
  const QString caption = which == 0 ? QStringLiteral("First: %1") : QStringLiteral("Second: %1");
  captions_[which]->setText(caption.arg(name));
  captions_[which]->setAccessibleName(captions_[which]->text());
  captions_[which]->setToolTip(ShownName(paths_[which]));
  fileLabels_[which]->setText(QStringLiteral("%1\nin %2").arg(verdict, folder));
  fileLabels_[which]->setAccessibleName(QStringLiteral("%1: %2, in %3").arg(name, verdict, folder));
  // The browser's minimap; else, for a map the reader of the classic layout calls damaged
  // (as it does many maps of other editors), the one drawn from its sections.
  const std::optional<Image>& fromSections = comparison_.minimaps[which];
  const QImage minimap = examination.Valid() ? ToQImage(examination.pictures->Combined)
                         : fromSections      ? ToQImage(*fromSections)
                                             : QImage();
  const QString none = examination.result
                           ? QStringLiteral("No minimap: %1").arg(Utf8(std::string(VerdictText(*examination.result))))
                           : QStringLiteral("No minimap: the file cannot be read");
  ShowInBox(*minimaps_[which], minimap, QStringLiteral("Minimap of %1").arg(name), none);
  minimaps_[which]->setAccessibleDescription(verdict);
}

void ComparisonWindow::ShowPicture() {
  const QString second = ShownName(platform::FileNameOf(paths_[1]));
  const QString none = comparison_.sameness == examine::MapComparison::Sameness::Unreadable
                           ? QStringLiteral("No picture: a file cannot be read")
                           : QStringLiteral("No picture: the files are not both scenario maps");
  ShowInBox(*picture_, comparison_.picture ? ToQImage(*comparison_.picture) : QImage(),
            QStringLiteral("What changed, on the minimap of %1").arg(second), none);
  picture_->setAccessibleDescription(comparison_.picture ? legend_->accessibleName() : QString());
  legend_->setVisible(comparison_.picture.has_value());
}

void ComparisonWindow::ShowDifferences() {
  using Sameness = examine::MapComparison::Sameness;
  sameness_->setText(Utf8(words_.sameness));
  sameness_->setAccessibleName(sameness_->text());
  differences_->clear();
  for (const std::string& line : words_.differences) differences_->addItem(Arrowed(line));
  if (differences_->count() == 0) {
    // The list never stands empty: a screen reader that goes to it hears why.
    QString why;
    if (comparison_.sameness == Sameness::Unreadable) {
      QStringList problems;
      for (int which = 0; which < 2; ++which)
        if (comparison_.files[which].problem)
          problems << QStringLiteral("%1 cannot be read: %2")
                          .arg(ShownName(platform::FileNameOf(paths_[which])), Utf8(*comparison_.files[which].problem));
      why = problems.join(QLatin1Char('\n'));
    } else if (comparison_.sameness == Sameness::SameBytes) {
      why = QStringLiteral("Nothing differs: every byte is the same.");
    } else if (comparison_.map) {
      why = QStringLiteral("Nothing of the map differs.");
    } else {
      why = QStringLiteral("Not both scenario maps: only their bytes were compared.");
    }
    differences_->addItem(why);
  }
  differences_->setCurrentRow(0);
}

}  // namespace tarvik::ui
