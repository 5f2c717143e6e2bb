// The collection window over an index of the in-memory file system: the rows as the index
// reads them, the count, the filter typed, the selection kept on its file across sort,
// filter and view, Enter handing the file to the browser, the filters kept between runs,
// a file added while the window is open, a map inside an archive; Compare on two selected
// rows, by mouse and by keyboard alone.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QLabel>
#include <QMimeData>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTableView>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

#include "collection/collection_index.h"
#include "collection/serialized_file_system.h"
#include "platform/memory_file_system.h"
#include "platform/memory_folder_watch.h"
#include "samples/archive_builder.h"
#include "samples/map_builder.h"
#include "ui/Collection/collection_model.h"
#include "ui/Collection/collection_window.h"
#include "ui/Collection/comparison_window.h"
#include "ui_test_support.h"

namespace tarvik::ui {
namespace {

// Equal arguments give equal bytes, and the tests lean on that: the two Gamma files, built from
// the same three values, form a group of the same bytes. The tile and the description set the
// other maps apart. Owners are set from player 0 upwards, one for each of people.
std::vector<std::byte> Scenario(std::uint16_t tile, const std::string& description, int people) {
  samples::ScenarioBuilder builder(32, 0);
  builder.FillTiles(tile).Description(description);
  for (int player = 0; player < people; ++player) builder.Owner(player, 5);
  builder.AddUnit(3, 3, 92, 15, 100).AddUnit(10, 10, 2, 0);
  return builder.Build();
}

class CollectionWindowTest : public ::testing::Test {
 protected:
  // Five of the six files are maps; broken.PUD has to count as one despite its upper-case suffix.
  // The files are in place before a window opens, so its first reading finds them.
  CollectionWindowTest() {
    files_.AddFile("/maps/Alpha.pud", Scenario(0x50, "First", 2));
    files_.AddFile("/maps/beta.pud", Scenario(0x51, "Second", 4));
    files_.AddFile("/maps/more/Gamma.pud", Scenario(0x52, "Third", 1));
    files_.AddFile("/maps/more/Gamma copy.pud", Scenario(0x52, "Third", 1));
    files_.AddFile("/maps/more/notes.txt", std::vector<std::byte>(10));
    files_.AddFile("/maps/broken.PUD", samples::ScenarioBuilder().Version(18).Build());
  }

  // The index goes into the window, while the file system, the lists the hooks fill and the
  // scratch folder belong to the fixture. A window must therefore be gone before the fixture is,
  // as it is when a test holds it in a local. The settings file has the same path for the whole
  // test, so a second Open finds what the first window saved.
  std::unique_ptr<CollectionWindow> Open(std::unique_ptr<platform::FolderWatch> watch = nullptr) {
    collection::IndexOptions options;
    options.watch = std::move(watch);
    options.fileSystem = &shared_;
    options.useCache = false;
    options.cacheFolder = scratch_.File("tarvik");  // the thumbnails of members of archives
    options.thumbnailFolder = scratch_.File("thumbnails");
    options.threads = 2;
    CollectionHooks hooks;
    hooks.openInBrowser = [this](const std::string& path) { opened_.push_back(path); };
    hooks.showInFolder = [this](const std::string& path) { shown_.push_back(path); };
    hooks.settingsFile = QString::fromStdString(scratch_.File("collection.conf"));
    auto window = std::make_unique<CollectionWindow>(
        std::make_unique<collection::CollectionIndex>("/maps", std::move(options)), shared_, hooks);
    window->show();
    WaitUntilRead(*window);
    return window;
  }

  // Polls for about five seconds at most, 500 rounds of 10 ms. qWait runs the event loop, so
  // results from the index's threads can reach the window meanwhile. The final comparison tells
  // success from a timeout, and the caller has to check it.
  static bool WaitForCount(CollectionWindow& window, const QString& count) {
    for (int i = 0; i < 500 && window.countLabel().text() != count; ++i) QTest::qWait(10);
    return window.countLabel().text() == count;
  }

  // An empty model counts as still reading, so the wait also covers the time before the first rows
  // arrive. It asks for the unfiltered rows, since a filter restored from the settings might hide
  // them. The last 20 ms let queued events be handled. A timeout is not reported here; it shows in
  // the test's own checks.
  static void WaitUntilRead(CollectionWindow& window) {
    for (int i = 0; i < 500 && (window.reading() || window.rows().rowCount() == 0); ++i) QTest::qWait(10);
    QTest::qWait(20);
  }

  // The current cell may be in another column, so the name is taken from its sibling. With nothing
  // current the result is an empty string.
  static QString CurrentName(CollectionWindow& window) {
    return window.table().currentIndex().siblingAtColumn(static_cast<int>(CollectionColumn::Name)).data().toString();
  }

  // Goes by the id from the full model, so the sort does not matter. ASSERT_TRUE leaves this
  // function, not the test, and an unknown name selects nothing; CurrentName tells afterwards
  // whether the selection took.
  static void Select(CollectionWindow& window, const char* name) {
    for (int row = 0; row < window.rows().rowCount(); ++row)
      if (window.rows().row(row).name == QLatin1String(name)) {
        ASSERT_TRUE(window.selectRow(window.rows().row(row).row.id));
      }
  }

  // Stands before shared_, which wraps it: members are built in this order and destroyed in
  // reverse.
  platform::MemoryFileSystem files_;
  /// The window compares on a thread of its own beside the index's threads: one lock for
  /// all keeps the in-memory file system to one call at a time.
  collection::SerializedFileSystem shared_{files_};
  test::TempDir scratch_;
  std::vector<std::string> opened_;
  std::vector<std::string> shown_;
};

TEST_F(CollectionWindowTest, ShowsEveryMapBelowTheFolderAndCountsThem) {
  auto window = Open();
  EXPECT_EQ(window->windowTitle(), "Collection – /maps");
  EXPECT_EQ(window->rows().rowCount(), 5);  // notes.txt is no map
  EXPECT_EQ(window->countLabel().text(), "5 of 5 maps");
  EXPECT_EQ(window->countLabel().accessibleName(), "5 of 5 maps");
  QTest::keyClicks(&window->findField(), "GAMMA");
  EXPECT_EQ(window->countLabel().text(), "2 of 5 maps");
  window->findField().clear();
  EXPECT_EQ(window->countLabel().text(), "5 of 5 maps");
}

TEST_F(CollectionWindowTest, KeepsTheSelectionOnItsFileAcrossSortFilterAndView) {
  auto window = Open();
  Select(*window, "beta.pud");
  ASSERT_EQ(CurrentName(*window), "beta.pud");
  window->table().sortByColumn(static_cast<int>(CollectionColumn::Players), Qt::DescendingOrder);
  EXPECT_EQ(CurrentName(*window), "beta.pud");
  // With its four players beta.pud moves from row 1 to the top, so the selection had to move along
  // with it.
  EXPECT_EQ(window->table().currentIndex().row(), 0);
  window->showGrid(true);
  EXPECT_EQ(window->grid().currentIndex().data().toString(), "beta.pud");
  QTest::keyClicks(&window->findField(), "gam");  // hides beta.pud
  // The hidden file leaves the view without a current index, yet the window must remember it: the
  // next step brings the selection back without a click.
  EXPECT_FALSE(window->grid().currentIndex().isValid());
  window->findField().clear();  // shows it again, selected
  EXPECT_EQ(window->grid().currentIndex().data().toString(), "beta.pud");
  window->showGrid(false);
  EXPECT_EQ(CurrentName(*window), "beta.pud");
}

TEST_F(CollectionWindowTest, KeyboardAloneMovesAndEnterOpensTheFileInTheBrowser) {
  auto window = Open();
  window->table().setFocus();
  Select(*window, "Alpha.pud");
  // A blank sorts before a dot, so Gamma copy.pud precedes Gamma.pud: End lands on Gamma.pud,
  // while the type-ahead below stops at the copy.
  QTest::keyClick(&window->table(), Qt::Key_End);
  EXPECT_EQ(CurrentName(*window), "Gamma.pud");  // sorted by name: the last
  QTest::keyClick(&window->table(), Qt::Key_Home);
  EXPECT_EQ(CurrentName(*window), "Alpha.pud");
  QTest::keyClick(&window->table(), Qt::Key_Down);
  EXPECT_EQ(CurrentName(*window), "beta.pud");
  QTest::keyClicks(&window->table(), "gamma");  // type-ahead
  EXPECT_EQ(CurrentName(*window), "Gamma copy.pud");
  QTest::keyClick(&window->table(), Qt::Key_Return);
  EXPECT_EQ(opened_, std::vector<std::string>{"/maps/more/Gamma copy.pud"});
  // In the grid too, and from the find field.
  window->showGrid(true);
  window->grid().setFocus();
  QTest::keyClick(&window->grid(), Qt::Key_Home);
  QTest::keyClick(&window->grid(), Qt::Key_Enter);
  EXPECT_EQ(opened_.back(), "/maps/Alpha.pud");
  // The description "Second" leaves beta.pud as the one visible row while Alpha.pud stays
  // selected. Return must not take the visible row in its place.
  QTest::keyClicks(&window->findField(), "second");
  QTest::keyClick(&window->findField(), Qt::Key_Return);
  EXPECT_EQ(opened_.back(), "/maps/Alpha.pud");  // the selection is hidden: nothing opens
}

TEST_F(CollectionWindowTest, AFileThatWentAwayIsNotHandedOn) {
  auto window = Open();
  Select(*window, "beta.pud");
  // No watch was given to Open, so nothing announces the deletion and the row stays. Return itself
  // has to notice that the file is gone.
  ASSERT_TRUE(files_.DeleteFile("/maps/beta.pud"));
  QTest::keyClick(&window->table(), Qt::Key_Return);
  EXPECT_TRUE(opened_.empty());
  EXPECT_TRUE(window->messageLabel().text().contains("no longer there"));
}

TEST_F(CollectionWindowTest, KeepsFiltersSortAndViewBetweenRuns) {
  {
    // This window is destroyed at the end of the block, before the second one opens, so its state
    // is in the settings file by then.
    auto window = Open();
    CollectionFilter filter;
    filter.text = "gamma";
    filter.sameness = SamenessChoice::SameBytes;
    window->setFilter(filter);
    window->table().sortByColumn(static_cast<int>(CollectionColumn::FileSize), Qt::DescendingOrder);
    window->sizeSlider().setValue(200);
    window->showGrid(true);
    EXPECT_EQ(window->countLabel().text(), "2 of 5 maps");
  }
  auto again = Open();
  EXPECT_EQ(again->shownRows().filter().text, "gamma");
  EXPECT_EQ(again->shownRows().filter().sameness, SamenessChoice::SameBytes);
  EXPECT_EQ(again->findField().text(), "gamma");
  EXPECT_EQ(again->shownRows().sortColumn(), static_cast<int>(CollectionColumn::FileSize));
  EXPECT_EQ(again->shownRows().sortOrder(), Qt::DescendingOrder);
  EXPECT_TRUE(again->gridShown());
  EXPECT_EQ(again->sizeSlider().value(), 200);
  EXPECT_EQ(again->countLabel().text(), "2 of 5 maps");
}

TEST_F(CollectionWindowTest, ADamagedFileSaysWhyInItsCell) {
  auto window = Open();
  CollectionFilter filter;
  filter.verdict = VerdictChoice::Damaged;
  window->setFilter(filter);
  ASSERT_EQ(window->shownRows().rowCount(), 1);
  const QModelIndex verdict = window->shownRows().index(0, static_cast<int>(CollectionColumn::Verdict));
  EXPECT_TRUE(verdict.data().toString().startsWith("Damaged scenario: ")) << verdict.data().toString().toStdString();
  EXPECT_EQ(verdict.data(Qt::ToolTipRole), verdict.data());
}

TEST_F(CollectionWindowTest, FollowsTheFolderAsFilesComeAndGoAndKeepsTheSelection) {
  auto watch = std::make_unique<platform::MemoryFolderWatch>();
  // The reference is taken before the ownership moves on; it may be used as long as the window
  // lives.
  platform::MemoryFolderWatch& announce = *watch;
  auto window = Open(std::move(watch));
  Select(*window, "beta.pud");
  // Root() stays empty until the index has begun to watch the folder; a change announced before
  // that could be lost.
  for (int i = 0; i < 500 && announce.Root().empty(); ++i) QTest::qWait(10);
  // The file exists before its arrival is announced, so that the index can read it when told; the
  // deletion below also precedes its announcement. The count goes from 5 to 6 and back to 5, and
  // waiting for 6 first keeps the second wait from passing on the old count.
  files_.AddFile("/maps/more/Delta.pud", Scenario(0x53, "Fourth", 3));
  ASSERT_TRUE(announce.Announce({{platform::FolderChange::Kind::FileAdded, "/maps/more/Delta.pud", ""}}));
  EXPECT_TRUE(WaitForCount(*window, "6 of 6 maps")) << window->countLabel().text().toStdString();
  ASSERT_TRUE(files_.DeleteFile("/maps/Alpha.pud"));
  ASSERT_TRUE(announce.Announce({{platform::FolderChange::Kind::FileRemoved, "/maps/Alpha.pud", ""}}));
  EXPECT_TRUE(WaitForCount(*window, "5 of 5 maps")) << window->countLabel().text().toStdString();
  EXPECT_EQ(CurrentName(*window), "beta.pud");
}

TEST_F(CollectionWindowTest, AMapInsideAnArchiveIsShownAndHandedOnAsItsArchive) {
  // Added before Open, so the first reading finds the archive and no watch is needed. Its one
  // member brings the total to six.
  files_.AddFile("/maps/more/pack.zip",
                 samples::BuildArchive(samples::ArchiveFormat::ZipDeflated,
                                       {samples::FileEntry("war/Epsilon.pud", Scenario(0x54, "Fifth", 2))}));
  auto window = Open();
  ASSERT_TRUE(WaitForCount(*window, "6 of 6 maps")) << window->countLabel().text().toStdString();
  QTest::keyClicks(&window->findField(), "pack.zip");  // the archive's name is part of the row's
  ASSERT_EQ(window->countLabel().text(), "1 of 6 maps");
  window->table().setFocus();
  QTest::keyClick(&window->table(), Qt::Key_Home);
  ASSERT_EQ(CurrentName(*window), "pack.zip!/war/Epsilon.pud");
  const QModelIndex current = window->table().currentIndex();
  // The Folder cell gives the archive's place below /maps; war, the folder inside the archive,
  // belongs to the name.
  EXPECT_EQ(current.siblingAtColumn(static_cast<int>(CollectionColumn::Folder)).data().toString(), "more");
  EXPECT_TRUE(current.siblingAtColumn(static_cast<int>(CollectionColumn::Verdict)).data().toString().startsWith("Valid"));

  // Enter: the browser reads files of their own only, and the status bar says so.
  QTest::keyClick(&window->table(), Qt::Key_Return);
  EXPECT_TRUE(opened_.empty());
  EXPECT_TRUE(window->messageLabel().text().contains("inside the archive pack.zip"))
      << window->messageLabel().text().toStdString();

  // A folder can show the archive but not its member, so the path is cut before the "!/".
  QTest::keyClick(&window->table(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(shown_, std::vector<std::string>{"/maps/more/pack.zip"});

  QTest::keyClick(&window->table(), Qt::Key_C, Qt::ControlModifier);
  const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->text(), "/maps/more/pack.zip!/war/Epsilon.pud");
  EXPECT_FALSE(copied->hasUrls()) << "no file URI a file manager could not open";

  std::unique_ptr<QMimeData> dragged(window->shownRows().mimeData({current}));
  EXPECT_FALSE(dragged->hasUrls());
  EXPECT_EQ(dragged->text(), "/maps/more/pack.zip!/war/Epsilon.pud");
}

TEST_F(CollectionWindowTest, AnUnreadableFolderIsSaidInTheStatusBarAndTheRestShown) {
  // Two of the five maps lie in this folder. Three are left, and the failure must not stop them
  // from being read.
  files_.MakeUnreadable("/maps/more");
  auto window = Open();
  EXPECT_EQ(window->countLabel().text(), "3 of 3 maps");
  EXPECT_TRUE(window->messageLabel().text().contains("more")) << window->messageLabel().text().toStdString();
}

// The rows shown, sorted by name: Alpha.pud, beta.pud, broken.PUD, Gamma copy.pud, Gamma.pud.
TEST_F(CollectionWindowTest, CompareIsEnabledWithExactlyTwoRowsSelectedByClicks) {
  struct Clicks {
    const char* name;
    std::vector<std::pair<int, Qt::KeyboardModifiers>> clicks;  ///< row and the keys held
    bool enabled;
  };
  // Shift+click from row 1 to row 3 takes in row 2 as well, which makes three. With rows 0, 3 and
  // 4 selected, Ctrl+click on row 0 takes it out again and leaves two. A plain click drops the
  // earlier selection, so the last case ends with a single row, on which the checks after the
  // loops rest.
  const std::vector<Clicks> cases = {
      {"none", {}, false},
      {"one", {{1, Qt::NoModifier}}, false},
      {"two by Ctrl+click", {{0, Qt::NoModifier}, {3, Qt::ControlModifier}}, true},
      {"three by Ctrl+click", {{0, Qt::NoModifier}, {3, Qt::ControlModifier}, {4, Qt::ControlModifier}}, false},
      {"three, one clicked off again",
       {{0, Qt::NoModifier}, {3, Qt::ControlModifier}, {4, Qt::ControlModifier}, {0, Qt::ControlModifier}}, true},
      {"two by Shift+click", {{1, Qt::NoModifier}, {2, Qt::ShiftModifier}}, true},
      {"three by Shift+click", {{1, Qt::NoModifier}, {3, Qt::ShiftModifier}}, false},
      {"two, then one alone", {{1, Qt::NoModifier}, {2, Qt::ShiftModifier}, {4, Qt::NoModifier}}, false},
  };
  auto window = Open();
  for (const bool grid : {false, true}) {
    window->showGrid(grid);
    QAbstractItemView& view = grid ? static_cast<QAbstractItemView&>(window->grid()) : window->table();
    for (const Clicks& c : cases) {
      SCOPED_TRACE(std::string(grid ? "grid, " : "table, ") + c.name);
      // Without this the "none" case, which has no click of its own, would find whatever was
      // selected before.
      view.clearSelection();
      for (const auto& [row, keys] : c.clicks) {
        // Both views show the rows of the proxy, so the index comes from there. visualRect is in
        // viewport coordinates, and the viewport is the widget that takes an item view's mouse
        // events.
        const QModelIndex index = window->shownRows().index(row, static_cast<int>(CollectionColumn::Name));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, keys, view.visualRect(index).center());
      }
      EXPECT_EQ(window->compareAction().isEnabled(), c.enabled);
      EXPECT_EQ(window->selectedPaths().size() == 2, c.enabled);
    }
  }
  EXPECT_EQ(window->compareSelected(), nullptr) << "one row selected: nothing to compare";
  EXPECT_TRUE(window->findChildren<ComparisonWindow*>().empty());
}

TEST_F(CollectionWindowTest, ARightClickKeepsTwoRowsSelectedAndTheContextMenuCompares) {
  auto window = Open();
  QTableView& table = window->table();
  const auto centre = [&](int row) {
    return table.visualRect(window->shownRows().index(row, static_cast<int>(CollectionColumn::Name))).center();
  };
  QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, centre(0));
  QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::ControlModifier, centre(3));
  QTest::mousePress(table.viewport(), Qt::RightButton, Qt::NoModifier, centre(3));
  QTest::mouseRelease(table.viewport(), Qt::RightButton, Qt::NoModifier, centre(3));
  ASSERT_EQ(window->selectedPaths().size(), 2u) << "a right click on a selected row keeps the selection";
  // The menu runs its own loop: what it offers is read, and Compare chosen, from inside it.
  QStringList offered;
  // The timer is set before the event is sent, because sendEvent does not return until the menu
  // has closed; the menu's own loop then runs this function. If no popup is up, offered stays
  // empty and the check below reports it.
  QTimer::singleShot(50, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    // A disabled entry gets a suffix, so finding the exact text "Comp&are" later also proves that
    // the entry was enabled.
    for (QAction* action : menu->actions())
      if (!action->isSeparator()) offered << action->text() + (action->isEnabled() ? "" : " (disabled)");
    // The address picks out the window's own action whatever its text. Closing the menu ends its
    // loop and lets sendEvent return.
    for (QAction* action : menu->actions())
      if (action == &window->compareAction()) action->trigger();
    menu->close();
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, centre(3), table.viewport()->mapToGlobal(centre(3)));
  QApplication::sendEvent(table.viewport(), &event);
  EXPECT_TRUE(offered.contains("Comp&are")) << offered.join(", ").toStdString();
  const auto opened = window->findChildren<ComparisonWindow*>();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened.front()->paths()[0], "/maps/Alpha.pud");
  EXPECT_EQ(opened.front()->paths()[1], "/maps/more/Gamma copy.pud");
  ASSERT_TRUE(test::WaitForComparison(*opened.front()));
  EXPECT_EQ(opened.front()->samenessLabel().text().left(16), "Different bytes,");
}

TEST_F(CollectionWindowTest, KeyboardAloneSelectsTwoFilesComparesThemAndClosesTheComparison) {
  auto window = Open();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  // The table: the first row, Shift+Down to the second, Ctrl+D.
  window->table().setFocus();
  // Home selects the first row alone, so Compare is off; Shift+Down extends the selection from
  // there to row 1.
  QTest::keyClick(&window->table(), Qt::Key_Home);
  EXPECT_FALSE(window->compareAction().isEnabled());
  QTest::keyClick(&window->table(), Qt::Key_Down, Qt::ShiftModifier);
  ASSERT_TRUE(window->compareAction().isEnabled());
  QTest::keyClick(&window->table(), Qt::Key_D, Qt::ControlModifier);
  auto opened = window->findChildren<ComparisonWindow*>();
  ASSERT_EQ(opened.size(), 1);
  // The pointer turns null when the window is deleted, so the check after Escape can tell a
  // destroyed window from a hidden one.
  QPointer<ComparisonWindow> comparison = opened.front();
  EXPECT_EQ(comparison->paths()[0], "/maps/Alpha.pud");
  EXPECT_EQ(comparison->paths()[1], "/maps/beta.pud");
  EXPECT_EQ(comparison->windowTitle(), "Compare – Alpha.pud and beta.pud");
  EXPECT_TRUE(comparison->isWindow());
  ASSERT_TRUE(test::WaitForComparison(*comparison));
  // (A transient window counts as active while its parent is: wait for the window itself.)
  for (int i = 0; i < 100 && QApplication::activeWindow() != comparison; ++i) QTest::qWait(10);
  ASSERT_EQ(QApplication::activeWindow(), comparison.data());
  // Its list has the focus; Tab goes on to Swap, Space swaps, and Escape closes the window.
  QListWidget& list = comparison->differenceList();
  EXPECT_TRUE(list.hasFocus());
  EXPECT_EQ(list.currentRow(), 0) << "a screen reader starts on the first line";
  QTest::keyClick(&list, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), &comparison->swapButton());
  QTest::keyClick(&comparison->swapButton(), Qt::Key_Space);
  EXPECT_EQ(comparison->windowTitle(), "Compare – beta.pud and Alpha.pud");
  ASSERT_TRUE(test::WaitForComparison(*comparison));
  EXPECT_EQ(QApplication::focusWidget(), &comparison->swapButton()) << "the focus is back on Swap";
  QTest::keyClick(&comparison->swapButton(), Qt::Key_Escape);
  // Gives the event loop time to delete the closed window before the pointer is checked.
  QTest::qWait(20);
  EXPECT_TRUE(comparison.isNull());

  // The grid: the first, Ctrl+Right twice moves without selecting, Ctrl+Space adds the third.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  window->showGrid(true);
  window->grid().setFocus();
  // Home resets the selection to row 0. The two Ctrl+Right steps bring the current item to row 2
  // with row 0 still the one selected, so Compare is off until Ctrl+Space adds row 2, broken.PUD.
  QTest::keyClick(&window->grid(), Qt::Key_Home);
  QTest::keyClick(&window->grid(), Qt::Key_Right, Qt::ControlModifier);
  QTest::keyClick(&window->grid(), Qt::Key_Right, Qt::ControlModifier);
  EXPECT_FALSE(window->compareAction().isEnabled());
  QTest::keyClick(&window->grid(), Qt::Key_Space, Qt::ControlModifier);
  ASSERT_TRUE(window->compareAction().isEnabled());
  QTest::keyClick(&window->grid(), Qt::Key_D, Qt::ControlModifier);
  opened = window->findChildren<ComparisonWindow*>();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened.front()->paths()[1], "/maps/broken.PUD");
  ASSERT_TRUE(test::WaitForComparison(*opened.front()));
  // Label 1 belongs to the second file. A comparison with a damaged map must still finish and give
  // a reason in place of the picture.
  EXPECT_TRUE(opened.front()->minimapLabel(1).text().startsWith("No minimap: "));
}

}  // namespace
}  // namespace tarvik::ui
