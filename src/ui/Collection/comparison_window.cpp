#include "ui/Collection/comparison_window.h"

#include <QCloseEvent>
#include <QColor>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/read_listener.h"
#include "core/user_file_reader.h"
#include "examine/examination.h"
#include "platform/archive_file_system.h"
#include "platform/native_path.h"
#include "ui/controls/qt_conversions.h"

namespace tarvik::ui {
namespace {

constexpr int kPictureSide = 256;

// What the window shows while the files are read.
QString Comparing() { return QStringLiteral("Comparing…"); }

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
    : QWidget(parent, Qt::Window), paths_{std::move(first), std::move(second)}, fileSystem_(fileSystem) {
  setObjectName(QStringLiteral("ComparisonWindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  // One comparison at a time: a new one waits for the one it stopped, which ends at its
  // next read, so that two never read one archive side by side.
  worker_.setMaxThreadCount(1);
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
  // Its room is kept while it is hidden: the window does not jump when a result comes.
  QSizePolicy keptRoom = legend_->sizePolicy();
  keptRoom.setRetainSizeWhenHidden(true);
  legend_->setSizePolicy(keptRoom);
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

ComparisonWindow::~ComparisonWindow() {
  if (reading_) reading_->Stop();
  worker_.clear();
  worker_.waitForDone();
}

// The list has the focus when the window opens: a screen reader starts on the first line.
void ComparisonWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) differences_->setFocus();
}

// The window deletes itself once closed: its reading ends now, at its next read, and what
// it found is dropped.
void ComparisonWindow::closeEvent(QCloseEvent* event) {
  if (reading_) reading_->Stop();
  ++generation_;
  QWidget::closeEvent(event);
}

void ComparisonWindow::swapFiles() {
  std::swap(paths_[0], paths_[1]);
  Compare();
}

struct ComparisonWindow::Result {
  examine::MapComparison comparison;
  examine::ComparisonText words;
  std::array<examine::Examination, 2> examinations;
};

// The file system handed in is the collection window's, which goes on using it meanwhile:
// the real one keeps nothing between calls and takes them from any thread. The reader of
// archives above it keeps its pass through an archive between calls, for one thread only:
// each comparison makes its own here, and closes the archive with it when done (others may
// write the archive again).
ComparisonWindow::Result ComparisonWindow::CompareOnThread(const std::array<std::string, 2>& paths,
                                                           platform::FileSystem& fileSystem) {
  platform::ArchiveFileSystem archives(fileSystem, static_cast<std::size_t>(kLargestUserFile));
  Result result;
  result.comparison = examine::CompareFiles(paths[0], paths[1], archives, examine::DifferencePicture::Yes);
  result.words = examine::DescribeComparison(result.comparison);
  for (int which = 0; which < 2; ++which) {
    // The minimap as the browser draws it; a file that cannot be read is not tried again.
    if (!result.comparison.files[which].problem)
      result.examinations[which] = examine::Examine(paths[which], archives);
  }
  return result;
}

void ComparisonWindow::Compare() {
  // The comparison going on would be dropped: it ends at its next read.
  if (reading_) reading_->Stop();
  reading_ = std::make_shared<platform::StoppableFileSystem>(fileSystem_);
  const std::uint64_t generation = ++generation_;
  ShowComparing();
  worker_.start([this, reading = reading_, paths = paths_, generation] {
    if (reading->Stopped()) return;  // another was asked for before this one began
    auto result = std::make_shared<Result>(CompareOnThread(paths, *reading));
    // The window waits for this thread before it goes, so it is there to post to; a result
    // still queued then goes with it.
    QMetaObject::invokeMethod(
        this, [this, result, generation] {
          if (generation == generation_) ShowResult(*result);
        },
        Qt::QueuedConnection);
  });
}

void ComparisonWindow::ShowComparing() {
  comparing_ = true;
  comparison_ = {};
  words_ = {};
  const QString names[2] = {ShownName(platform::FileNameOf(paths_[0])), ShownName(platform::FileNameOf(paths_[1]))};
  setWindowTitle(QStringLiteral("Compare – %1 and %2").arg(names[0], names[1]));
  for (int which = 0; which < 2; ++which) {
    ShowCaption(which);
    const QString folder = ShownName(platform::ParentDirOf(paths_[which]));
    fileLabels_[which]->setText(QStringLiteral("Reading…\nin %1").arg(folder));
    fileLabels_[which]->setAccessibleName(QStringLiteral("%1: reading…, in %2").arg(names[which], folder));
    ShowInBox(*minimaps_[which], QImage(), {}, Comparing());
    minimaps_[which]->setAccessibleDescription({});
  }
  ShowInBox(*picture_, QImage(), {}, Comparing());
  picture_->setAccessibleDescription({});
  legend_->setVisible(false);
  sameness_->setText(Comparing());
  sameness_->setAccessibleName(Comparing());
  differences_->clear();
  differences_->addItem(Comparing());  // never empty: a screen reader there hears why
  differences_->setCurrentRow(0);
  const bool swapFocused = focusWidget() == swap_;
  swap_->setEnabled(false);
  // Qt moves the focus on from the disabled button: it comes back with the result, unless
  // the user moved it meanwhile.
  if (swapFocused) focusAfterSwap_ = focusWidget();
}

void ComparisonWindow::ShowResult(Result& result) {
  comparison_ = std::move(result.comparison);
  words_ = std::move(result.words);
  for (int which = 0; which < 2; ++which) ShowFile(which, result.examinations[which]);
  ShowPicture();
  ShowDifferences();
  comparing_ = false;
  swap_->setEnabled(true);
  if (focusAfterSwap_ && focusWidget() == focusAfterSwap_) swap_->setFocus();
  focusAfterSwap_ = nullptr;
  emit compared();
}

void ComparisonWindow::ShowCaption(int which) {
  const QString name = ShownName(platform::FileNameOf(paths_[which]));
  const QString caption = which == 0 ? QStringLiteral("First: %1") : QStringLiteral("Second: %1");
  captions_[which]->setText(caption.arg(name));
  captions_[which]->setAccessibleName(captions_[which]->text());
  captions_[which]->setToolTip(ShownName(paths_[which]));
}

void ComparisonWindow::ShowFile(int which, const examine::Examination& examination) {
  const QString name = ShownName(platform::FileNameOf(paths_[which]));
  const QString folder = ShownName(platform::ParentDirOf(paths_[which]));
  const QString verdict = Capitalized(Utf8(words_.files[which]));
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
