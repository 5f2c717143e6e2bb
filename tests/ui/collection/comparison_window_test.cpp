// The comparison window on pairs of files of the in-memory file system: its title, the
// sameness, each difference a line of its list, both minimaps or why one is missing, the
// picture of what changed, every text and picture named for screen readers; Swap; the
// files read on the window's own thread while it says that it is comparing.
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "platform/memory_file_system.h"
#include "samples/archive_builder.h"
#include "samples/map_builder.h"
#include "support/held_reads.h"
#include "support/planted_duplicates.h"
#include "ui/Collection/comparison_window.h"
#include "ui_test_support.h"

namespace tarvik::ui {
namespace {

using samples::SavegameBuilder;
using samples::ScenarioBuilder;

/// 64 × 64 on ice with a changed cell, two start locations and a gold mine.
ScenarioBuilder Castle(std::uint16_t startX = 10) {
  ScenarioBuilder castle(64, 1);
  castle.Description("Castle of the North").Tile(3, 4, 0x0010);
  castle.AddUnit(startX, 12, 0x5E, 0).AddUnit(40, 41, 0x5F, 1).AddUnit(20, 20, 0x5C, 15, 100);
  return castle;
}

std::vector<std::byte> Bytes(ScenarioBuilder builder) { return builder.SectionHeaders().Build(); }

QStringList Items(QListWidget& list) {
  QStringList items;
  for (int row = 0; row < list.count(); ++row) items << list.item(row)->text();
  return items;
}

/// The colour at the middle of cell (x, y) of a 64-cell map in a 256-pixel picture.
QColor CellColour(const QLabel& picture, int x, int y) {
  return picture.pixmap().toImage().pixelColor(x * 4 + 2, y * 4 + 2);
}

struct Pair {
  const char* name;
  std::function<std::vector<std::byte>()> first, second;  ///< second none: the file is missing
  QString sameness;          ///< "..." at its end: its beginning only
  QStringList differences;   ///< the list as shown, "..." at an item's end: its beginning only
  bool minimaps[2];          ///< drawn (else the box says why not)
  bool picture;              ///< the picture of what changed
};

std::vector<Pair> Pairs() {
  const auto castle = [] { return Bytes(Castle()); };
  return {
      {"the same bytes", castle, castle, "The same bytes.", {"Nothing differs: every byte is the same."},
       {true, true}, true},
      {"the same map in other bytes", castle,
       [] { return test::ReorderedSections(Bytes(Castle()), {"UNIT", "SIDE", "DIM "}); },
       "The same map in other bytes (another id, other sections or their order).", {"Nothing of the map differs."},
       {true, true}, true},  // the second drawn from its sections, which the browser's reader calls damaged
      {"one unit moved, one cell changed, a player's gold", castle,
       [] { return Bytes(Castle(11).Tile(60, 2, 0x0011).Resources(1, 5000, 1000, 1000)); }, "Different maps:",
       {"Player 2 (Blue): gold 2000 → 5000", "Terrain: 1 cell changed, within (60, 2) to (60, 2)",
        "Unit moved: Human Start Location of player 1 (Red) from (10, 12) to (11, 12)"},
       {true, true}, true},
      {"a damaged file, by its bytes", castle, [] { return ScenarioBuilder().Version(18).Build(); },
       "Different bytes, the first at offset ...", {"Not both scenario maps: only their bytes were compared."},
       {true, false}, false},
      {"two saved games, by their bytes", [] { return SavegameBuilder(64, 2).Description("Siege day 4").Build(); },
       [] { return SavegameBuilder(64, 2).Description("Siege day 5").Build(); },
       "Different bytes, the first at offset 10 (not both scenario maps: compared byte for byte).",
       {"Not both scenario maps: only their bytes were compared."}, {true, true}, false},
      {"a file gone since it was listed", castle, nullptr, "Not compared: a file cannot be read.",
       {"other.pud cannot be read: ..."}, {true, false}, false},
  };
}

bool Matches(const QString& shown, const QString& expected) {
  return expected.endsWith(QStringLiteral("...")) ? shown.startsWith(expected.chopped(3)) : shown == expected;
}

TEST(ComparisonWindow, ShowsTheSamenessEachDifferenceAndBothMinimapsOfEachPair) {
  for (const Pair& pair : Pairs()) {
    SCOPED_TRACE(pair.name);
    platform::MemoryFileSystem files;
    files.AddFile("/maps/castle.pud", pair.first());
    if (pair.second) files.AddFile("/maps/more/other.pud", pair.second());
    ComparisonWindow window("/maps/castle.pud", "/maps/more/other.pud", files);
    window.show();
    ASSERT_TRUE(test::WaitForComparison(window));

    EXPECT_EQ(window.windowTitle(), "Compare – castle.pud and other.pud");
    EXPECT_TRUE(Matches(window.samenessLabel().text(), pair.sameness)) << window.samenessLabel().text().toStdString();
    EXPECT_EQ(window.samenessLabel().accessibleName(), window.samenessLabel().text());
    const QStringList items = Items(window.differenceList());
    ASSERT_EQ(items.size(), pair.differences.size()) << items.join('\n').toStdString();
    for (int i = 0; i < items.size(); ++i) EXPECT_TRUE(Matches(items[i], pair.differences[i])) << items[i].toStdString();
    EXPECT_EQ(window.differenceList().accessibleName(), "Differences");

    EXPECT_TRUE(window.fileLabel(0).text().startsWith("Valid ")) << window.fileLabel(0).text().toStdString();
    EXPECT_TRUE(window.fileLabel(1).text().endsWith("in /maps/more")) << window.fileLabel(1).text().toStdString();
    for (int which = 0; which < 2; ++which) {
      QLabel& minimap = window.minimapLabel(which);
      EXPECT_EQ(!minimap.pixmap().isNull(), pair.minimaps[which]) << which;
      if (pair.minimaps[which]) {
        EXPECT_EQ(minimap.pixmap().size(), QSize(256, 256));
        EXPECT_EQ(minimap.accessibleName(), which == 0 ? "Minimap of castle.pud" : "Minimap of other.pud");
      } else {
        EXPECT_TRUE(minimap.text().startsWith("No minimap: ")) << minimap.text().toStdString();
        EXPECT_EQ(minimap.accessibleName(), minimap.text());
      }
      EXPECT_TRUE(window.fileLabel(which).accessibleName().contains(window.fileLabel(which).text().section('\n', 0, 0)))
          << window.fileLabel(which).accessibleName().toStdString();
    }
    QLabel& picture = window.pictureLabel();
    EXPECT_EQ(!picture.pixmap().isNull(), pair.picture);
    EXPECT_EQ(picture.accessibleName(), pair.picture ? QStringLiteral("What changed, on the minimap of other.pud")
                                                     : picture.text());
    if (pair.picture) {
      EXPECT_TRUE(picture.accessibleDescription().contains("white: terrain changed"));
    }
  }
}

TEST(ComparisonWindow, LightsWhatChangedOnTheSecondMapAndSwapsTheFiles) {
  platform::MemoryFileSystem files;
  files.AddFile("/maps/castle.pud", Bytes(Castle()));
  files.AddFile("/maps/moved.pud", Bytes(Castle(11).Tile(60, 2, 0x0011)));
  ComparisonWindow window("/maps/castle.pud", "/maps/moved.pud", files);
  window.show();
  ASSERT_TRUE(test::WaitForComparison(window));
  EXPECT_EQ(CellColour(window.pictureLabel(), 60, 2), QColor(255, 255, 255)) << "the changed cell";
  EXPECT_EQ(CellColour(window.pictureLabel(), 10, 12), QColor(255, 64, 64)) << "where the start location was";
  EXPECT_EQ(CellColour(window.pictureLabel(), 11, 12), QColor(64, 255, 64)) << "where it stands now";
  EXPECT_LT(CellColour(window.pictureLabel(), 30, 30).lightness(), 90) << "the rest dimmed";

  QTest::mouseClick(&window.swapButton(), Qt::LeftButton);
  EXPECT_EQ(window.windowTitle(), "Compare – moved.pud and castle.pud");
  ASSERT_TRUE(test::WaitForComparison(window));
  EXPECT_EQ(Items(window.differenceList()),
            QStringList({"Terrain: 1 cell changed, within (60, 2) to (60, 2)",
                         "Unit moved: Human Start Location of player 1 (Red) from (11, 12) to (10, 12)"}));
  EXPECT_EQ(CellColour(window.pictureLabel(), 10, 12), QColor(64, 255, 64)) << "the picture follows the second";
}

// Two maps inside one zip compare as two files do: the window reads members of archives.
TEST(ComparisonWindow, ComparesTwoMapsInsideAnArchive) {
  platform::MemoryFileSystem files;
  files.AddFile("/maps/pack.zip",
                samples::BuildArchive(samples::ArchiveFormat::ZipDeflated,
                                      {samples::FileEntry("war/castle.pud", Bytes(Castle())),
                                       samples::FileEntry("war/moved.pud", Bytes(Castle(11)))}));
  ComparisonWindow window("/maps/pack.zip!/war/castle.pud", "/maps/pack.zip!/war/moved.pud", files);
  window.show();
  ASSERT_TRUE(test::WaitForComparison(window));
  EXPECT_EQ(window.windowTitle(), "Compare – castle.pud and moved.pud");
  EXPECT_EQ(window.samenessLabel().text(), "Different maps:");
  EXPECT_EQ(Items(window.differenceList()),
            QStringList{"Unit moved: Human Start Location of player 1 (Red) from (10, 12) to (11, 12)"});
}

/// Two maps that differ by a moved unit, whose reads the test holds.
class HeldComparisonTest : public testing::Test {
 protected:
  HeldComparisonTest() {
    files_.AddFile("/maps/castle.pud", Bytes(Castle()));
    files_.AddFile("/maps/moved.pud", Bytes(Castle(11)));
    held_.Hold();
  }

  static QStringList Moved(int from, int to) {
    return {QStringLiteral("Unit moved: Human Start Location of player 1 (Red) from (%1, 12) to (%2, 12)").arg(from).arg(to)};
  }

  platform::MemoryFileSystem files_;
  test::HeldReadsFileSystem held_{files_};
};

// A read that takes its time never holds the window up: it opens at once saying what it
// does, every text named for screen readers, Swap disabled, and goes on handling events.
TEST_F(HeldComparisonTest, TheWindowSaysItIsComparingAndAnswersUntilTheResultTakesItsPlace) {
  ComparisonWindow window("/maps/castle.pud", "/maps/moved.pud", held_);
  window.show();
  ASSERT_TRUE(held_.WaitUntilHeld());
  EXPECT_TRUE(window.comparing());
  EXPECT_EQ(window.windowTitle(), "Compare – castle.pud and moved.pud");
  EXPECT_EQ(window.samenessLabel().text(), "Comparing…");
  EXPECT_EQ(window.samenessLabel().accessibleName(), "Comparing…");
  EXPECT_EQ(Items(window.differenceList()), QStringList{"Comparing…"});
  EXPECT_FALSE(window.swapButton().isEnabled());
  for (QLabel* box : {&window.minimapLabel(0), &window.minimapLabel(1), &window.pictureLabel()}) {
    EXPECT_TRUE(box->pixmap().isNull());
    EXPECT_EQ(box->accessibleName(), "Comparing…");
  }
  EXPECT_EQ(window.fileLabel(1).accessibleName(), "moved.pud: reading…, in /maps");
  bool timerFired = false;
  QTimer::singleShot(0, &window, [&] { timerFired = true; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return timerFired; }, 1000)) << "the window's events wait for the read";
  EXPECT_FALSE(window.grab().isNull());
  EXPECT_TRUE(window.comparing());

  QSignalSpy compared(&window, &ComparisonWindow::compared);
  held_.Release();
  ASSERT_TRUE(test::WaitForComparison(window));
  EXPECT_EQ(compared.count(), 1);
  EXPECT_EQ(window.samenessLabel().text(), "Different maps:");
  EXPECT_EQ(Items(window.differenceList()), Moved(10, 11));
  EXPECT_TRUE(window.swapButton().isEnabled());
  EXPECT_FALSE(window.pictureLabel().pixmap().isNull());
  EXPECT_EQ(window.minimapLabel(1).accessibleName(), "Minimap of moved.pud");
}

// Swap twice while the first reading is held: the result shown is the last one asked for,
// once; the readings it made useless stop at their next read and show nothing.
TEST_F(HeldComparisonTest, SwapTwiceQuicklyShowsTheLastComparisonOnly) {
  ComparisonWindow window("/maps/castle.pud", "/maps/moved.pud", held_);
  window.show();
  ASSERT_TRUE(held_.WaitUntilHeld());
  QSignalSpy compared(&window, &ComparisonWindow::compared);
  window.swapFiles();
  EXPECT_EQ(window.windowTitle(), "Compare – moved.pud and castle.pud");
  EXPECT_EQ(window.samenessLabel().text(), "Comparing…");
  window.swapFiles();
  held_.Release();
  ASSERT_TRUE(test::WaitForComparison(window));
  QTest::qWait(20);  // anything else posted would come now
  EXPECT_EQ(compared.count(), 1);
  EXPECT_EQ(window.windowTitle(), "Compare – castle.pud and moved.pud");
  EXPECT_EQ(window.paths()[0], "/maps/castle.pud");
  EXPECT_EQ(Items(window.differenceList()), Moved(10, 11));
  EXPECT_EQ(window.samenessLabel().text(), "Different maps:");
}

// Closed in the middle of a read, the window goes without waiting for the whole comparison:
// the read going on ends, no other follows, and nothing is shown.
TEST_F(HeldComparisonTest, ClosingWhileComparingEndsTheReadingAndDropsItsResult) {
  QPointer<ComparisonWindow> window = new ComparisonWindow("/maps/castle.pud", "/maps/moved.pud", held_);
  window->show();
  ASSERT_TRUE(held_.WaitUntilHeld());
  QSignalSpy compared(window.data(), &ComparisonWindow::compared);
  window->close();
  held_.Release();
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 5000)) << "it deletes itself once closed";
  EXPECT_EQ(held_.Reads(), 1) << "the read held was the last";
  EXPECT_EQ(compared.count(), 0);
}

}  // namespace
}  // namespace tarvik::ui
