// Pictures of the collection window for the documentation:
//     collection_screenshots <folder> <real maps folder>
// writes collection_table.png (the table sorted by players), collection_grid.png (the grid
// of minimaps), collection_filters.png (a search and the duplicate filter applied, the
// table scrolled to its last columns), collection_compare.png (the comparison window of two
// maps of one name) and collection_archives.png (the maps inside two zips, Enter pressed on
// one) into the folder.
// The maps are copied into /tmp/tarvik-collection (with a renamed copy, a damaged one and
// two zips, so that the duplicates, the verdicts and the archives show), the cache and the
// thumbnails go there too. Runs on Qt's offscreen platform unless another is asked for.
#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <fstream>

#include "collection/collection_index.h"
#include "samples/archive_builder.h"
#include "ui/Collection/collection_model.h"
#include "ui/Collection/collection_window.h"
#include "ui/Collection/comparison_window.h"
#include "ui/Collection/thumbnail_store.h"
#include "ui/controls/accessible_roles.h"
#include "ui/window_style.h"

namespace {

namespace fs = std::filesystem;

bool Save(QWidget& window, const fs::path& folder, const char* name) {
  QTest::qWait(50);
  const fs::path file = folder / name;
  const bool saved = window.grab().save(QString::fromStdString(file.string()));
  std::printf("%s %s\n", saved ? "wrote" : "could not write", file.c_str());
  return saved;
}

// Copies the real maps into folders as a collector keeps them, with a copy under another
// name and a file cut short.
void MakeLibrary(const fs::path& realdata, const fs::path& library) {
  fs::create_directories(library / "wargus");
  fs::create_directories(library / "war2tools");
  for (const char* part : {"wargus", "war2tools"})
    for (const auto& entry : fs::directory_iterator(realdata / part))
      if (entry.path().extension() == ".pud") fs::copy_file(entry.path(), library / part / entry.path().filename());
  fs::create_directories(library / "copies");
  fs::copy_file(realdata / "wargus" / "(4)criss_cross.pud", library / "copies" / "Criss Cross (backup).pud");
  std::ifstream whole(realdata / "wargus" / "(2)no-mans-land.pud", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(whole)), {});
  std::ofstream(library / "copies" / "no-mans-land cut.pud", std::ios::binary) << bytes.substr(0, 3000);
  const auto member = [&](const char* name, const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string read((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::byte> contents(read.size());
    std::memcpy(contents.data(), read.data(), read.size());
    return tarvik::samples::FileEntry(name, std::move(contents));
  };
  const auto write = [](const fs::path& path, const std::vector<std::byte>& archive) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(archive.data()),
                                                static_cast<std::streamsize>(archive.size()));
  };
  fs::create_directories(library / "downloads");
  write(library / "downloads" / "campaign.zip",
        tarvik::samples::BuildArchive(tarvik::samples::ArchiveFormat::ZipDeflated,
                                      {member("campaign/1 no-mans-land.pud", realdata / "wargus" / "(2)no-mans-land.pud"),
                                       member("campaign/2 holy forest.pud", realdata / "wargus" / "(4)holy-forest.pud")}));
  write(library / "downloads" / "locked.zip",
        tarvik::samples::BuildArchive(tarvik::samples::ArchiveFormat::ZipDeflated,
                                      {member("secret.pud", realdata / "wargus" / "(4)criss_cross.pud")}, "password"));
}

// Waits until the index has read every file and the pictures in view are loaded.
void WaitForIndex(tarvik::ui::CollectionWindow& window) {
  for (int i = 0; i < 600 && window.reading(); ++i) QTest::qWait(50);
  for (int i = 0; i < 100; ++i) {
    QTest::qWait(30);
    if (window.thumbnails().pendingCount() == 0 && i > 10) break;
  }
}

// Selects the rows of the files named, as Ctrl+clicks would.
void SelectNamed(tarvik::ui::CollectionWindow& window, std::initializer_list<const char*> names) {
  QItemSelectionModel& selection = *window.table().selectionModel();
  selection.clearSelection();
  for (const char* name : names)
    for (int row = 0; row < window.shownRows().rowCount(); ++row) {
      const QModelIndex index = window.shownRows().index(row, static_cast<int>(tarvik::ui::CollectionColumn::Name));
      if (index.data().toString() == QLatin1String(name))
        selection.setCurrentIndex(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: collection_screenshots <folder> <real maps folder>\n");
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const fs::path out = fs::absolute(argv[1]);
  fs::create_directories(out);
  const fs::path scratch = fs::temp_directory_path() / "tarvik-collection";
  if (!fs::create_directory(scratch)) {
    std::fprintf(stderr, "%s is in the way\n", scratch.c_str());
    return 1;
  }
  const fs::path library = scratch / "maps";
  MakeLibrary(argv[2], library);

  QApplication application(argc, argv);
  tarvik::ui::ApplyClassicLook(application);
  tarvik::ui::InstallAccessibleRoles();
  bool saved = true;
  {
    tarvik::collection::IndexOptions options;
    options.cacheFolder = (scratch / "cache").string();
    options.thumbnailFolder = (scratch / "thumbnails").string();
    tarvik::ui::CollectionHooks hooks;
    hooks.settingsFile = QString::fromStdString((scratch / "collection.conf").string());
    tarvik::ui::CollectionWindow window(
        std::make_unique<tarvik::collection::CollectionIndex>(library.string(), std::move(options)),
        tarvik::platform::RealFileSystem(), hooks);
    window.resize(1180, 620);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    WaitForIndex(window);
    window.table().sortByColumn(static_cast<int>(tarvik::ui::CollectionColumn::Players), Qt::DescendingOrder);
    window.table().selectRow(2);
    WaitForIndex(window);
    saved = Save(window, out, "collection_table.png") && saved;

    window.showGrid(true);
    window.sizeSlider().setValue(112);
    WaitForIndex(window);
    saved = Save(window, out, "collection_grid.png") && saved;

    tarvik::ui::CollectionFilter filter;
    filter.text = QStringLiteral("CRISS");  // case ignored
    filter.sameness = tarvik::ui::SamenessChoice::AnyGroup;
    window.setFilter(filter);
    window.showGrid(false);
    window.resize(1180, 260);
    window.table().horizontalScrollBar()->setValue(window.table().horizontalScrollBar()->maximum());
    WaitForIndex(window);
    saved = Save(window, out, "collection_filters.png") && saved;

    window.setFilter({});
    SelectNamed(window, {"(4)tournament-continent.pud", "(8)tournament-continent.pud"});
    tarvik::ui::ComparisonWindow* comparison = window.compareSelected();
    if (comparison == nullptr) return 1;
    if (!QTest::qWaitForWindowExposed(comparison)) return 1;
    // It reads the two maps on a thread of its own.
    if (!QTest::qWaitFor([&] { return !comparison->comparing(); }, 10'000)) return 1;
    saved = Save(*comparison, out, "collection_compare.png") && saved;
    comparison->close();

    filter = {};
    filter.text = QStringLiteral(".zip!");
    window.setFilter(filter);
    window.resize(1180, 300);
    window.table().horizontalScrollBar()->setValue(0);
    window.table().sortByColumn(static_cast<int>(tarvik::ui::CollectionColumn::Name), Qt::AscendingOrder);
    window.table().setFocus();
    window.table().selectRow(0);
    QTest::keyClick(&window.table(), Qt::Key_Return);
    WaitForIndex(window);
    saved = Save(window, out, "collection_archives.png") && saved;
  }
  fs::remove_all(scratch);
  return saved ? 0 : 1;
}
