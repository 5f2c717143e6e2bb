// Thumbnails of the collection in the freedesktop cache that file managers share.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QImage>

#include <filesystem>
#include <map>

#include "collection/thumbnails.h"
#include "index_runs.h"
#include "png/png_text.h"

namespace tarvik::collection {
namespace {

namespace fs = std::filesystem;

// Follows thumbnails from the name of their file to the finished PNG. A file's path becomes a URI,
// the URI gives the thumbnail's name, and the URI and the file's time are stored in the PNG as
// texts, by which a later request can tell whether it is still current. Some tests call these
// functions directly, others go through a CollectionIndex, where a request is answered in the
// changes that RunToEnd gathers. Counts of opened files and inode numbers show whether anything
// was read or written again.
TEST(Thumbnails, NamesFollowTheFreedesktopRule) {
  // The example of the thumbnail standard.
  EXPECT_EQ(ThumbnailFileName("file:///home/jens/photos/me.png"), "c6ee772d9e49320e97ec29a7eb5b1697.png");
  // Slashes stay as they are, while spaces, brackets and the percent sign are escaped, and a
  // letter outside ASCII is escaped byte by byte: é gives %C3%A9.
  EXPECT_EQ(FileUriOf("/maps/A map (2)/\xc3\xa9 100%.pud"), "file:///maps/A%20map%20%282%29/%C3%A9%20100%25.pud");
  // A byte that is not valid UTF-8 is escaped like the others, so such a file name has a URI as
  // well.
  EXPECT_EQ(FileUriOf("/m/\xff.pud"), "file:///m/%FF.pud");
}

// An index over one readable and one damaged map, already finished when a test begins. The index
// points to fileSystem and is declared after it, so it is destroyed first.
struct ThumbnailedLibrary {
  test::TempDir cache;
  platform::MemoryFileSystem fileSystem;
  std::unique_ptr<CollectionIndex> index;

  ThumbnailedLibrary() {
    fileSystem.AddFile("/maps/good.pud", test::Scenario());
    fileSystem.AddFile("/maps/broken.pud", samples::ScenarioBuilder().Version(18).Build());
    index = std::make_unique<CollectionIndex>("/maps", test::MemoryOptions(fileSystem, cache));
    index->Start();
    // Takes the changes of the first indexing away, so that a later Request sees only its own.
    test::RunToEnd(*index);
  }
  RowId IdOf(const std::string& path) const {
    for (const CollectionRow& row : index->Rows())
      if (row.path == path) return row.id;
    // Stands for "no such row".
    return 0;
  }
  // Asks for one thumbnail and waits for the answer. Unless exactly one comes back, the result is
  // a default ReadyThumbnail, so a request without an answer shows as an empty pngPath.
  ReadyThumbnail Request(RowId id, ThumbnailSize size) {
    index->RequestThumbnail(id, size);
    const IndexChanges changes = test::RunToEnd(*index);
    return changes.thumbnails.size() == 1 ? changes.thumbnails[0] : ReadyThumbnail{};
  }
};

TEST(Thumbnails, AreWrittenWithTheirUriAndTimeAndPrivateMode) {
  ThumbnailedLibrary library;
  const RowId good = library.IdOf("/maps/good.pud");
  for (const ThumbnailSize size : {ThumbnailSize::Normal, ThumbnailSize::Large}) {
    const ReadyThumbnail ready = library.Request(good, size);
    EXPECT_EQ(ready.id, good);
    EXPECT_EQ(ready.size, size);
    EXPECT_EQ(ready.pngPath, ThumbnailPathOf(library.cache.File("thumbnails"), "file:///maps/good.pud", size));
    const auto texts = png::ReadPngTexts(ready.pngPath);
    ASSERT_TRUE(texts.has_value());
    // The file system counts in nanoseconds, the PNG text in whole seconds: 2'700'000'000 becomes
    // "2".
    const std::string modified = std::to_string(library.fileSystem.Find("/maps/good.pud")->modifiedNs / 1'000'000'000);
    EXPECT_EQ(*texts, (std::vector<png::PngText>{{"Thumb::URI", "file:///maps/good.pud"}, {"Thumb::MTime", modified}}));
    struct stat status {};
    ASSERT_EQ(::stat(ready.pngPath.c_str(), &status), 0);
    // The mask leaves the permission bits alone; 0600 lets only the owner read and write.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(fs::path(ready.pngPath).parent_path().filename(), size == ThumbnailSize::Large ? "large" : "normal");
  }
  // Nothing but the thumbnails is left in their folders.
  std::size_t files = 0;
  // Adds 1 for a file and 0 for a folder. A temporary file left behind by the writing would raise
  // the count above the two sizes.
  for (const auto& entry : fs::recursive_directory_iterator(library.cache.File("thumbnails")))
    files += entry.is_regular_file();
  EXPECT_EQ(files, 2u);
}

TEST(Thumbnails, ACurrentThumbnailIsReusedAndAStaleOneRedrawn) {
  ThumbnailedLibrary library;
  const RowId good = library.IdOf("/maps/good.pud");
  const std::string path = library.Request(good, ThumbnailSize::Normal).pngPath;
  ASSERT_FALSE(path.empty());
  struct stat first {};
  ::stat(path.c_str(), &first);
  // Drawing needs the map's content, so an unchanged count of opens shows that the second request
  // was met from the existing PNG.
  const std::size_t opens = library.fileSystem.OpensForReading();
  EXPECT_EQ(library.Request(good, ThumbnailSize::Normal).pngPath, path);
  EXPECT_EQ(library.fileSystem.OpensForReading(), opens);  // not drawn again
  struct stat second {};
  ::stat(path.c_str(), &second);
  // The same inode means that the file was not replaced by a newly written one.
  EXPECT_EQ(second.st_ino, first.st_ino);
  // Another program's thumbnail of another time of the file is replaced.
  ASSERT_TRUE(IsCurrentThumbnail(path, "file:///maps/good.pud",
                                 library.fileSystem.Find("/maps/good.pud")->modifiedNs / 1'000'000'000));
  EXPECT_FALSE(IsCurrentThumbnail(path, "file:///maps/good.pud", 12345));
  // The time alone is not enough: the stored URI has to match too.
  EXPECT_FALSE(IsCurrentThumbnail(path, "file:///maps/other.pud",
                                  library.fileSystem.Find("/maps/good.pud")->modifiedNs / 1'000'000'000));
}

/// A picture of a few colours in short runs, as a minimap has them.
Image FewColours(int side, int salt) {
  Image image(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      // Gives runs of three equal pixels, shifted from row to row and by the salt, with values
      // from 0 to 22. For x 4, y 1 and salt 5 it is 1 + 7 + 5 = 13, the colour (143, 242, 169). At
      // 22 the blue part, 484, wraps to 228.
      const int colour = (x / 3 + y * 7 + salt) % 23;
      image.SetPixel(x, y, {static_cast<std::uint8_t>(colour * 11), static_cast<std::uint8_t>(255 - colour),
                            static_cast<std::uint8_t>(colour * colour)});
    }
  return image;
}

TEST(Thumbnails, WrittenNewOverAnOlderOneOrIntoNewFoldersTheyDecodeToTheMinimapAndLeaveNothingElse) {
  test::TempDir cache;
  const std::string uri = "file:///maps/good.pud";
  // The order matters: the second case writes into the folder of the first and needs the thumbnail
  // left there. Its other salt gives another picture, so old pixels left in place would be counted
  // as wrong.
  const struct {
    const char* name;
    std::string folder;
    bool olderThere;
    Image minimap;
    ThumbnailSize size;
  } cases[] = {
      {"new", cache.File("a"), false, FewColours(128, 0), ThumbnailSize::Normal},
      {"replacing an older one", cache.File("a"), true, FewColours(128, 5), ThumbnailSize::Normal},
      {"folders not yet made", cache.File("b/c"), false, FewColours(256, 1), ThumbnailSize::Large},
      {"scaled to its size", cache.File("d"), false, FewColours(64, 2), ThumbnailSize::Normal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string expectedPath = ThumbnailPathOf(c.folder, uri, c.size);
    // Makes sure that each case starts as its name says, with or without an older thumbnail.
    ASSERT_EQ(fs::exists(expectedPath), c.olderThere);
    const std::string path = WriteThumbnail(c.minimap, uri, 1700000000, c.size, c.folder);
    ASSERT_EQ(path, expectedPath);
    EXPECT_TRUE(IsCurrentThumbnail(path, uri, 1700000000));
    // As a file manager reads it: every pixel the minimap's (enlarged by whole pixels).
    const QImage decoded = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB888);
    // Each minimap pixel becomes a square of factor by factor pixels. The minimap of side 64 on an
    // edge of 128 gives 2, so pixel (5, 3) must equal minimap pixel (2, 1); in the other cases the
    // factor is 1.
    const int edge = EdgeOf(c.size), factor = edge / c.minimap.Width();
    // An image that Qt cannot decode has width 0 and stops the test here, before pixels are read.
    ASSERT_EQ(decoded.width(), edge);
    ASSERT_EQ(decoded.height(), edge);
    // Counted rather than expected one by one, so a bad picture gives one failure instead of
    // thousands.
    int wrong = 0;
    for (int y = 0; y < edge; ++y)
      for (int x = 0; x < edge; ++x) {
        const Rgb want = c.minimap.Pixel(x / factor, y / factor);
        const QRgb got = decoded.pixel(x, y);
        wrong += qRed(got) != want.r || qGreen(got) != want.g || qBlue(got) != want.b;
      }
    EXPECT_EQ(wrong, 0);
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) files += entry.is_regular_file();
    // Holds for the replaced thumbnail too: the new one takes the old one's place and no temporary
    // file stays beside it.
    EXPECT_EQ(files, 1u);
  }
}

TEST(Thumbnails, FilesWithoutAMinimapAndUnknownRowsGetNone) {
  ThumbnailedLibrary library;
  EXPECT_EQ(library.Request(library.IdOf("/maps/broken.pud"), ThumbnailSize::Normal).pngPath, "");
  // No row of this small library has that id.
  EXPECT_EQ(library.Request(9999, ThumbnailSize::Normal).pngPath, "");
  // Requests that yield no picture must not even create the folder.
  EXPECT_FALSE(fs::exists(library.cache.File("thumbnails")));
}

TEST(Thumbnails, AllOfAFolderAtOnce) {
  ThumbnailedLibrary library;
  library.index->RequestAllThumbnails(ThumbnailSize::Normal);
  const IndexChanges changes = test::RunToEnd(*library.index);
  // Two files but one answer, as broken.pud has no minimap to draw.
  ASSERT_EQ(changes.thumbnails.size(), 1u);
  EXPECT_FALSE(changes.thumbnails[0].pngPath.empty());
}

TEST(Thumbnails, AskedForBeforeTheRowsTheyComeFromTheSameReading) {
  test::TempDir cache;
  platform::MemoryFileSystem fileSystem;
  fileSystem.AddFile("/maps/good.pud", test::Scenario());
  fileSystem.AddFile("/maps/other.pud", test::Scenario(0x52));
  fileSystem.AddFile("/maps/broken.pud", samples::ScenarioBuilder().Version(18).Build());
  // Opens a new index over the same files and returns how many files were opened for reading,
  // together with the changes. The row cache is off so that each opening reads the maps again;
  // rows taken from a cache would make the counts impossible to compare.
  const auto opensOfAnOpening = [&](bool thumbnails) {
    CollectionIndex index("/maps", test::MemoryOptions(fileSystem, cache, /*useCache=*/false));
    // Asked before Start, when there are no rows yet: the index has to remember the wish and meet
    // it as rows are read.
    if (thumbnails) index.RequestAllThumbnails(ThumbnailSize::Normal);
    const std::size_t before = fileSystem.OpensForReading();
    index.Start();
    IndexChanges changes = test::RunToEnd(index);
    return std::pair(fileSystem.OpensForReading() - before, std::move(changes));
  };
  // The measure for both later openings. It must leave no thumbnails, or the next opening would
  // find them instead of drawing.
  const std::size_t opensWithoutThumbnails = opensOfAnOpening(false).first;
  ASSERT_FALSE(fs::exists(cache.File("thumbnails")));
  const auto [opens, changes] = opensOfAnOpening(true);
  ASSERT_EQ(changes.added.size(), 3u);
  // The row's reading draws the thumbnail: no file is read once more for it.
  EXPECT_EQ(opens, opensWithoutThumbnails);
  // Joins the two lists by row id, since a ReadyThumbnail is matched to its path only through its
  // row.
  std::map<std::string, std::string> pngOfPath;
  for (const ReadyThumbnail& ready : changes.thumbnails)
    for (const CollectionRow& row : changes.added)
      if (row.id == ready.id) pngOfPath[row.path] = ready.pngPath;
  // The file without a minimap gets no answer, as with thumbnails asked for afterwards.
  ASSERT_EQ(pngOfPath.size(), 2u);
  for (const std::string path : {"/maps/good.pud", "/maps/other.pud"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(pngOfPath[path], ThumbnailPathOf(cache.File("thumbnails"), "file://" + path, ThumbnailSize::Normal));
    EXPECT_TRUE(IsCurrentThumbnail(pngOfPath[path], "file://" + path,
                                   fileSystem.Find(path)->modifiedNs / 1'000'000'000));
  }
  struct stat before {};
  ASSERT_EQ(::stat(pngOfPath["/maps/good.pud"].c_str(), &before), 0);
  // Found current in the cache, they are answered without being drawn again.
  const auto [opensAgain, again] = opensOfAnOpening(true);
  EXPECT_EQ(again.thumbnails.size(), 2u);
  for (const ReadyThumbnail& ready : again.thumbnails) EXPECT_FALSE(ready.pngPath.empty());
  // The maps are read for their rows as before, and answering from existing thumbnails adds no
  // further opens.
  EXPECT_EQ(opensAgain, opensWithoutThumbnails);
  struct stat after {};
  ASSERT_EQ(::stat(pngOfPath["/maps/good.pud"].c_str(), &after), 0);
  // The same inode as before, so the PNG was left in place and not written anew.
  EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST(Thumbnails, DrawnFromTheRowsReadingTheyMatchThoseDrawnOnRequest) {
  // Separate caches, so the second index cannot simply find the first one's thumbnail and has to
  // draw its own.
  test::TempDir early, late;
  platform::MemoryFileSystem fileSystem;
  fileSystem.AddFile("/maps/good.pud", test::Scenario());
  CollectionIndex first("/maps", test::MemoryOptions(fileSystem, early, /*useCache=*/false));
  first.RequestAllThumbnails(ThumbnailSize::Large);
  first.Start();
  const IndexChanges drawnWithRow = test::RunToEnd(first);
  CollectionIndex second("/maps", test::MemoryOptions(fileSystem, late, /*useCache=*/false));
  second.Start();
  // The rows are finished before the request below, which forces the other way: a drawing made
  // apart from the row's reading.
  test::RunToEnd(second);
  second.RequestAllThumbnails(ThumbnailSize::Large);
  const IndexChanges drawnAfter = test::RunToEnd(second);
  ASSERT_EQ(drawnWithRow.thumbnails.size(), 1u);
  ASSERT_EQ(drawnAfter.thumbnails.size(), 1u);
  // Compares whole files, so the stored texts and the encoding have to agree as well as the
  // pixels.
  EXPECT_EQ(test::ReadFileBytes(drawnWithRow.thumbnails[0].pngPath), test::ReadFileBytes(drawnAfter.thumbnails[0].pngPath));
}

}  // namespace
}  // namespace tarvik::collection
