// The directory list, the drive selector and the filter selector, and how they drive one
// another: drive → directory → file list, filter → file list.
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/memory_file_system.h"
#include "ui/controls/directory_list_box.h"
#include "ui/controls/drive_combo_box.h"
#include "ui/controls/file_list_box.h"
#include "ui/controls/filter_combo_box.h"
#include "ui/controls/list_item_delegate.h"
#include "ui_test_support.h"

namespace tarvik::ui {
namespace {

// The directory list and the drive selector run on the in-memory file system.
class DirectoryListTest : public ::testing::Test {
 protected:
  // The folders are added out of order and in mixed case, so a listing that kept the order of
  // creation would fail the sorting check. The file x.pud serves both as the one entry the file
  // list can show and as a path that exists but is no folder.
  DirectoryListTest() {
    for (const char* folder : {"b", "A", "c"}) fs_.AddDirectory(maps_ + "/" + folder);
    fs_.AddFile(maps_ + "/x.pud", {std::byte{0}});
    QPixmap open(16, 16), closed(16, 16);
    open.fill(Qt::yellow), closed.fill(Qt::darkYellow);
    // Copies of an unchanged QPixmap share its cache key, so a test can tell which picture a row
    // carries without comparing pixels. The keys are taken after the fills, because altering a
    // pixmap can change its key.
    openKey_ = open.cacheKey(), closedKey_ = closed.cacheKey();
    dirs_.setFolderPictures(open, closed);
    dirs_.setFileList(&files_);
    dirs_.resize(145, 400);
  }

  QString RowText(int row) const { return dirs_.item(row)->text(); }
  int Indent(int row) const { return dirs_.item(row)->data(ListItemDelegate::IndentRole).toInt(); }
  // The path is read as raw bytes and never passes through a QString, so a folder name that is not
  // UTF-8 compares exactly.
  std::string RowPath(int row) const {
    return dirs_.item(row)->data(DirectoryListBox::PathRole).toByteArray().toStdString();
  }
  // Gives the first row from the top with this text, or -1 when there is none. Callers hand the
  // result straight to item(), so they must ask for a name that is listed.
  int RowOf(const QString& text) const {
    for (int row = 0; row < dirs_.count(); ++row)
      if (RowText(row) == text) return row;
    return -1;
  }

  // Declared before the two lists because their initialisers use it; members are destroyed in
  // reverse order, so it also outlives them.
  platform::MemoryFileSystem fs_;
  const std::string maps_ = "/games/maps";
  qint64 openKey_ = 0, closedKey_ = 0;
  FileListBox files_{fs_};
  DirectoryListBox dirs_{fs_};
};

TEST_F(DirectoryListTest, ShowsThePathFromTheRootThenTheSubdirectoriesIndented) {
  ASSERT_TRUE(dirs_.setDirectory(maps_));
  const std::filesystem::path maps(maps_);
  // For /games/maps the elements are "/", "games" and "maps", so depth is 3 - 1 = 2. Rows 0 to 2
  // are then the path and three subdirectories follow, 6 rows in all; x.pud adds none.
  const auto depth = std::distance(maps.begin(), maps.end()) - 1;  // "/" is the first element
  ASSERT_EQ(dirs_.count(), static_cast<int>(depth + 1 + 3));
  EXPECT_EQ(RowText(0), QStringLiteral("/"));
  const int current = static_cast<int>(depth);
  EXPECT_EQ(RowText(current), QStringLiteral("maps"));
  EXPECT_EQ(RowPath(current), maps_);
  EXPECT_EQ(dirs_.currentRow(), current);
  // On the path each row is indented one step more than the row above it, and every one has the
  // open folder, not just the current directory.
  for (int row = 0; row <= current; ++row) {
    EXPECT_EQ(Indent(row), row);
    EXPECT_EQ(dirs_.item(row)->data(Qt::DecorationRole).value<QPixmap>().cacheKey(), openKey_);
  }
  const QStringList children = {RowText(current + 1), RowText(current + 2), RowText(current + 3)};
  EXPECT_EQ(children, (QStringList{"A", "b", "c"}));
  // Subdirectories sit one step deeper than the current directory: with "maps" at row and indent
  // 2, "A" has indent 3 and the closed folder.
  EXPECT_EQ(Indent(current + 1), current + 1);
  EXPECT_EQ(dirs_.item(current + 1)->data(Qt::DecorationRole).value<QPixmap>().cacheKey(), closedKey_);
  EXPECT_EQ(dirs_.visualItemRect(dirs_.item(0)).height(), DirectoryListBox::kItemHeight);
}

TEST_F(DirectoryListTest, ADoubleClickEntersADirectoryAndTheFileListFollowsFirst) {
  ASSERT_TRUE(dirs_.setDirectory(maps_));
  dirs_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dirs_));
  std::string fileListAtChange;
  // Records where the file list stands at the moment of the signal. If the signal came before the
  // file list moved, this would hold the old directory, although a check made after the double
  // click would still pass.
  QObject::connect(&dirs_, &DirectoryListBox::directoryChanged, [&] { fileListAtChange = files_.directory(); });

  const QRect row = dirs_.visualItemRect(dirs_.item(RowOf(QStringLiteral("b"))));
  QTest::mouseDClick(dirs_.viewport(), Qt::LeftButton, {}, row.center());
  EXPECT_EQ(dirs_.directory(), maps_ + "/b");
  EXPECT_EQ(fileListAtChange, maps_ + "/b");
}

TEST_F(DirectoryListTest, EnterOnAPathRowGoesBackUp) {
  ASSERT_TRUE(dirs_.setDirectory(maps_ + "/b"));
  dirs_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dirs_));
  // The spy starts after the first setDirectory, so the one change counted below is the one made
  // by Enter.
  QSignalSpy changes(&dirs_, &DirectoryListBox::directoryChanged);
  dirs_.setCurrentRow(RowOf(QStringLiteral("maps")));
  QTest::keyClick(&dirs_, Qt::Key_Return);
  EXPECT_EQ(dirs_.directory(), maps_);
  // The one file is x.pud in the parent folder, which shows that the file list went up as well.
  EXPECT_EQ(files_.count(), 1);
  EXPECT_EQ(changes.count(), 1);
}

TEST_F(DirectoryListTest, ASingleClickOnlyHighlights) {
  ASSERT_TRUE(dirs_.setDirectory(maps_));
  dirs_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dirs_));
  QSignalSpy changes(&dirs_, &DirectoryListBox::directoryChanged);
  QTest::mouseClick(dirs_.viewport(), Qt::LeftButton, {},
                    dirs_.visualItemRect(dirs_.item(RowOf(QStringLiteral("c")))).center());
  EXPECT_EQ(dirs_.directory(), maps_);
  EXPECT_EQ(changes.count(), 0);
}

TEST_F(DirectoryListTest, RefusesAFolderThatCannotBeEntered) {
  ASSERT_TRUE(dirs_.setDirectory(maps_));
  QSignalSpy changes(&dirs_, &DirectoryListBox::directoryChanged);
  // Two kinds of refusal: a path that does not exist and a path that names a file. Both must
  // return false and leave the directory as it was, without a signal.
  EXPECT_FALSE(dirs_.setDirectory(maps_ + "/absent"));
  EXPECT_FALSE(dirs_.setDirectory(maps_ + "/x.pud"));
  EXPECT_EQ(dirs_.directory(), maps_);
  EXPECT_EQ(changes.count(), 0);
}

TEST_F(DirectoryListTest, EntersAFolderWhoseNameIsNotUtf8) {
  const std::string name = "d\xE9j\xE0";  // Latin-1
  fs_.AddDirectory(maps_ + "/" + name);
  ASSERT_TRUE(dirs_.setDirectory(maps_));
  dirs_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dirs_));
  // The row is looked up by the bytes of its path, since the text shown for such a name need not
  // turn back into the same bytes.
  int row = -1;
  for (int r = 0; r < dirs_.count(); ++r)
    if (RowPath(r) == maps_ + "/" + name) row = r;
  ASSERT_GE(row, 0);
  QTest::mouseDClick(dirs_.viewport(), Qt::LeftButton, {}, dirs_.visualItemRect(dirs_.item(row)).center());
  EXPECT_EQ(dirs_.directory(), maps_ + "/" + name);
}

class DriveSelectorTest : public DirectoryListTest {
 protected:
  DriveSelectorTest() {
    // The volumes are nested: both "/" and "/games/maps" hold /games/maps/b. The selector has to
    // pick the longer match, which the first check of the next test relies on.
    drives_.setVolumes({"/", maps_});
    // The directory is set before the two controls are linked, so the selector must take up the
    // current directory when it is linked and cannot wait for the next change.
    dirs_.setDirectory(maps_ + "/b");
    drives_.setDirectoryList(&dirs_);
    drives_.show();
  }
  // As a member of the derived fixture it is destroyed before dirs_, to which it is linked.
  DriveComboBox drives_;
};

TEST_F(DriveSelectorTest, ShowsTheVolumeHoldingTheDirectoryWithoutAReport) {
  QSignalSpy reports(&drives_, &DriveComboBox::driveChanged);
  EXPECT_EQ(drives_.drive(), maps_);
  dirs_.setDirectory("/");
  EXPECT_EQ(drives_.drive(), "/");
  EXPECT_EQ(drives_.currentText(), QStringLiteral("/"));
  // Following the directory list is not a choice of the user, so even the move from one volume to
  // the other stays silent.
  EXPECT_EQ(reports.count(), 0);
}

TEST_F(DriveSelectorTest, ChoosingADriveMovesTheDirectoryToItsRootFirst) {
  // Both signals write to one list, so their relative order is checked and not only that each of
  // them came.
  std::vector<std::string> order;
  QObject::connect(&dirs_, &DirectoryListBox::directoryChanged, [&] { order.push_back("directory " + dirs_.directory()); });
  QObject::connect(&drives_, &DriveComboBox::driveChanged, [&] { order.push_back("drive " + drives_.drive()); });
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&drives_));
  QTest::keyClick(&drives_, Qt::Key_Up);  // from the second volume to the first, "/"
  EXPECT_EQ(order, (std::vector<std::string>{"directory /", "drive /"}));
  EXPECT_EQ(files_.directory(), "/");
}

TEST(FilterSelector, ChoosingAFilterSetsTheMaskBeforeItReports) {
  platform::MemoryFileSystem fs;
  test::MemoryFolder dir(fs, "/games/maps");
  dir.Write("a.pud", {std::byte{0}});
  dir.Write("b.sav", {std::byte{0}});
  FileListBox files(fs);
  FilterComboBox filters;
  filters.setFileList(&files);
  // Each filter pairs the text shown with its mask; the first one lets both files through, the
  // second only b.sav.
  filters.setFilters({{QStringLiteral("Warcraft II User Files"), "*.pud;*.sav"},
                      {QStringLiteral("Saved Games (*.sav)"), "*.sav"}});
  files.setDirectory(dir.Path().string());
  EXPECT_EQ(files.count(), 2);

  // Stays -1 if the signal never comes. A report sent before the mask was set would record 2, the
  // count under the old filter; 1 means that the list had already been narrowed to b.sav.
  int listedAtReport = -1;
  QObject::connect(&filters, &FilterComboBox::filterChanged, [&] { listedAtReport = files.count(); });
  filters.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&filters));
  QTest::keyClick(&filters, Qt::Key_Down);
  EXPECT_EQ(files.mask(), "*.sav");
  EXPECT_EQ(listedAtReport, 1);
}

}  // namespace
}  // namespace tarvik::ui
