// The collection window with 10,000 rows, on Qt's offscreen platform:
//   Refilter        each keystroke of the find field, typed and erased again, with the table
//                   and the grid attached (their layout done, as before the next frame);
//                   `per_keystroke_ms` and its ratio to one frame of 16 ms;
//   ScrollWholeGrid the grid of 128-pixel minimaps scrolled from the first row to the last,
//                   each page's pictures loaded before the next; the resident memory of the
//                   whole program afterwards, `resident_MiB`, and its ratio to 250 MiB.
// The rows are made as the index hands them over; the pictures are 128-pixel PNGs, as the
// freedesktop cache holds them, announced to the window as the index announces them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>

#include "collection/collection_index.h"
#include "ui/Collection/collection_filter.h"
#include "ui/Collection/collection_model.h"
#include "ui/Collection/minimap_delegates.h"
#include "ui/Collection/thumbnail_store.h"

namespace {

namespace fs = std::filesystem;
using namespace tarvik;

constexpr int kRows = 10'000;
constexpr double kFrameMs = 16.0;

const char* const kWords[] = {"Forest", "Island", "Castle", "Valley", "River", "Mountain", "Swamp", "Desert",
                              "Élan",   "Forêt",  "Mire",   "Battle", "Siege", "Harbour",  "Orc",   "Human"};

std::vector<collection::CollectionRow> GeneratedRows() {
  std::mt19937 random(7);
  std::vector<collection::CollectionRow> rows;
  for (int i = 0; i < kRows; ++i) {
    collection::CollectionRow row;
    row.id = static_cast<collection::RowId>(i + 1);
    const std::string name = std::string(kWords[random() % 16]) + " " + kWords[random() % 16] + " " + std::to_string(i) + ".pud";
    row.path = "/maps/" + std::to_string(i % 50) + "/" + name;
    row.displayName = name;
    row.folder = std::to_string(i % 50);
    row.verdict = TReadResult::ValidScenario;
    row.description = std::string("The ") + kWords[random() % 16] + " of " + kWords[random() % 16];
    row.era = "Forest";
    row.mapSize = 32 << (random() % 3);
    row.humanPlayers = static_cast<int>(random() % 8) + 1;
    row.version = 17;
    row.fileSize = 10'000 + static_cast<std::int64_t>(random() % 100'000);
    rows.push_back(row);
  }
  return rows;
}

long ResidentKiB() {
  long pages = 0, resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return resident * 4;
}

void Refilter(benchmark::State& state) {
  ui::CollectionModel model;
  collection::IndexChanges changes;
  changes.added = GeneratedRows();
  model.applyChanges(changes);
  ui::CollectionFilterModel shown(model);
  shown.sort(static_cast<int>(ui::CollectionColumn::Name));
  QTableView table;
  table.setModel(&shown);
  table.resize(1000, 600);
  QListView grid;
  grid.setViewMode(QListView::IconMode);
  grid.setMovement(QListView::Static);
  grid.setUniformItemSizes(true);
  grid.setLayoutMode(QListView::Batched);
  grid.setResizeMode(QListView::Adjust);
  grid.setGridSize(QSize(140, 170));
  grid.setModel(&shown);
  grid.setModelColumn(static_cast<int>(ui::CollectionColumn::Name));
  grid.setSelectionModel(table.selectionModel());
  grid.resize(1000, 600);
  table.show();
  grid.show();
  QApplication::processEvents();
  table.selectRow(kRows / 2);
  const QString typed = QStringLiteral("forêt");
  std::int64_t keystrokes = 0;
  for (auto _ : state) {
    ui::CollectionFilter filter;
    for (int length = 1; length <= typed.size(); ++length, ++keystrokes) {
      filter.text = typed.left(length);
      shown.setFilter(filter);
      QApplication::processEvents();
    }
    for (int length = static_cast<int>(typed.size()) - 1; length >= 0; --length, ++keystrokes) {
      filter.text = typed.left(length);
      shown.setFilter(filter);
      QApplication::processEvents();
    }
  }
  state.counters["keystrokes"] = static_cast<double>(keystrokes);
  state.counters["per_keystroke_ms"] =
      benchmark::Counter(static_cast<double>(keystrokes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel("per_keystroke_ms in seconds per keystroke; ratio = it / 0.016");
}
BENCHMARK(Refilter)->Unit(benchmark::kMillisecond)->UseRealTime();

// A second opening: every row from the cache in one batch, taken by the model with the
// sorted proxy and the table attached; `longest_event_ms` is the longest event meanwhile
// and `ratio_to_50ms` its ratio to the 50 ms an event may take.
void TakeEveryRowAtOnce(benchmark::State& state) {
  const std::vector<collection::CollectionRow> rows = GeneratedRows();
  for (auto _ : state) {
    ui::CollectionModel model;
    ui::CollectionFilterModel shown(model);
    shown.sort(static_cast<int>(ui::CollectionColumn::Name));
    QTableView table;
    table.setModel(&shown);
    table.resize(1000, 600);
    table.show();
    QApplication::processEvents();
    collection::IndexChanges changes;
    changes.added = rows;
    // The first event takes the batch; the rows beyond one event's share come in the next.
    auto start = std::chrono::steady_clock::now();
    model.applyChanges(changes);
    double longest = 0;
    for (;;) {
      longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      if (model.waitingCount() == 0) break;
      start = std::chrono::steady_clock::now();
      QApplication::processEvents();
    }
    state.counters["longest_event_ms"] = longest;
    state.counters["ratio_to_50ms"] = longest / 50.0;
    state.counters["rows"] = model.rowCount();
  }
}
BENCHMARK(TakeEveryRowAtOnce)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void ScrollWholeGrid(benchmark::State& state) {
  const fs::path scratch = fs::temp_directory_path() / "tarvik-collection-bench";
  fs::create_directories(scratch / "empty");
  std::vector<QString> pictures;
  std::mt19937 random(3);
  for (int i = 0; i < 16; ++i) {
    QImage image(128, 128, QImage::Format_RGB888);
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) image.setPixel(x, y, qRgb((x / 8 + i) * 16 % 256, (y / 8) * 16 % 256, random() % 256));
    pictures.push_back(QString::fromStdString((scratch / ("p" + std::to_string(i) + ".png")).string()));
    image.save(pictures.back());
  }
  for (auto _ : state) {
    collection::IndexOptions options;
    options.useCache = false;
    options.thumbnailFolder = (scratch / "thumbnails").string();
    collection::CollectionIndex index((scratch / "empty").string(), std::move(options));
    ui::CollectionModel model;
    collection::IndexChanges changes;
    changes.added = GeneratedRows();
    model.applyChanges(changes);
    ui::CollectionFilterModel shown(model);
    shown.sort(static_cast<int>(ui::CollectionColumn::Name));
    ui::ThumbnailStore store(index);
    QObject::connect(&store, &ui::ThumbnailStore::pictureReady, &model, &ui::CollectionModel::thumbnailChanged);
    ui::GridItemDelegate delegate(store);
    QListView grid;
    grid.setViewMode(QListView::IconMode);
    grid.setMovement(QListView::Static);
    grid.setUniformItemSizes(true);
    grid.setResizeMode(QListView::Adjust);
    grid.setItemDelegate(&delegate);
    grid.setModel(&shown);
    grid.setModelColumn(static_cast<int>(ui::CollectionColumn::Name));
    grid.setGridSize(delegate.itemSize(grid.font()));
    grid.resize(1200, 900);
    grid.show();
    QApplication::processEvents();
    // The index answers every request at once, with one of the pictures.
    std::vector<collection::ReadyThumbnail> answers;
    for (int i = 0; i < kRows; ++i)
      answers.push_back({static_cast<collection::RowId>(i + 1), collection::ThumbnailSize::Normal,
                         pictures[static_cast<std::size_t>(i) % 16].toStdString()});
    store.takeAnswers(answers);
    QScrollBar& bar = *grid.verticalScrollBar();
    for (int at = 0;; at += bar.pageStep()) {
      bar.setValue(at);
      grid.repaint();
      for (int i = 0; i < 200 && store.pendingCount() > 0; ++i) QTest::qWait(1);
      if (at >= bar.maximum()) break;
    }
    state.counters["resident_MiB"] = ResidentKiB() / 1024.0;
    state.counters["ratio_to_250MiB"] = ResidentKiB() / 1024.0 / 250.0;
    state.counters["pictures_kept"] = store.cachedCount();
  }
  fs::remove_all(scratch);
}
BENCHMARK(ScrollWholeGrid)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
