// tarvik-thumbnailer run as a thumbnailing service runs it: exit status, a picture only
// for valid files, and readings that take no locks.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>

#include <QImage>
#include <QString>

#include <filesystem>

#include "platform/unique_fd.h"
#include "run_program.h"
#include "samples/map_builder.h"
#include "support/test_files.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;
using samples::SavegameBuilder;
using samples::ScenarioBuilder;

class ThumbnailerTest : public testing::Test {
 protected:
  // Puts no "--" before the names, so a test of names like "-s" has to build its own command line.
  test::ProgramRun Thumbnail(const std::string& input, int size, const std::string& output) {
    return test::RunProgram(TARVIK_THUMBNAILER_PROGRAM, {"-s", std::to_string(size), input, output});
  }

  /// The combined minimap as tarvik-info draws it.
  QImage Minimap(const std::string& map) {
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so works only in void
    // functions. After a failed run the caller's size check stops the test.
    const auto run = test::RunProgram(TARVIK_INFO_PROGRAM, {"--png", folder.Path().string(), map});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    return QImage(QString::fromStdString(folder.File(fs::path(map).filename().string() + ".combined.png")));
  }

  test::TempDir folder;
};

TEST_F(ThumbnailerTest, ValidFilesGetTheirMinimapInSharpBlocks) {
  ScenarioBuilder scenario(64, 3);
  scenario.Tile(5, 5, 0x0010).AddUnit(20, 20, 2, 1);
  const std::string maps[] = {folder.Write("a.pud", scenario.Build()),
                              folder.Write("b.sav", SavegameBuilder(32, 1).AddUnit(3, 3, 2, 0).Build())};
  // Both maps write to the same output, so the second run has to replace the first picture.
  for (const std::string& map : maps) {
    const std::string output = folder.File("thumbnail.png");
    const auto run = Thumbnail(map, 256, output);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const QImage thumbnail(QString::fromStdString(output));
    const QImage minimap = Minimap(map);
    // The sizes are settled first, so that the loops below read no pixel outside either image.
    // From 128 to 256 the factor is 2, and thumbnail pixel (5, 9) must equal minimap pixel (2, 4).
    ASSERT_EQ(thumbnail.size(), QSize(256, 256));
    ASSERT_EQ(minimap.size(), QSize(128, 128));
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x)
        ASSERT_EQ(thumbnail.pixel(x, y), minimap.pixel(x / 2, y / 2)) << map << " at " << x << "," << y;
  }
}

TEST_F(ThumbnailerTest, DamagedForeignAndMissingFilesGetNoPictureAtAll) {
  const std::string inputs[] = {
      folder.Write("damaged.pud", ScenarioBuilder().Version(18).Build()),
      folder.Write("foreign.sav", std::vector<std::byte>(9000, std::byte{'$'})),
      folder.File("missing.pud"),
      folder.Path().string(),
  };
  for (const std::string& input : inputs) {
    const std::string output = folder.File("thumbnail.png");
    EXPECT_EQ(Thumbnail(input, 128, output).exitStatus, 1) << input;
    // No run in this loop may create the output, so a picture found here comes from the current
    // input or an earlier one.
    EXPECT_FALSE(fs::exists(output)) << input;
  }
}

TEST_F(ThumbnailerTest, NamesThatLookLikeOptionsAreFiles) {
  folder.Write("-s", ScenarioBuilder().Build());
  folder.Write("-x.pud", ScenarioBuilder().Build());
  // After the size, "-x.pud" is taken as the input although it starts with a dash. A file called
  // "-s" would be read as the size option again, so it needs "--" before it.
  const std::vector<std::vector<std::string>> cases = {{"-s", "64", "-x.pud", "-out.png"},
                                                       {"-s", "64", "--", "-s", "-out.png"}};
  for (const auto& arguments : cases) {
    // Runs in the folder, as the names are relative; an absolute path would not start with a dash.
    const auto run = test::RunProgram(TARVIK_THUMBNAILER_PROGRAM, arguments, folder.Path());
    EXPECT_EQ(run.exitStatus, 0) << arguments[3] << ": " << run.err;
    EXPECT_EQ(QImage(QString::fromStdString(folder.File("-out.png"))).size(), QSize(64, 64)) << arguments[3];
    // Otherwise the second case could pass on the picture left by the first.
    fs::remove(folder.File("-out.png"));
  }
}

TEST_F(ThumbnailerTest, ReadsAFileAnotherProgramHoldsWithoutLockingItItself) {
  const std::string map = folder.Write("held.pud", ScenarioBuilder().Build());
  // Closed on exec, so the thumbnailer does not inherit this descriptor and with it the lock.
  const platform::UniqueFd other(::open(map.c_str(), O_RDONLY | O_CLOEXEC));
  // An flock belongs to the open file description. The program opens the file anew, so any flock
  // it asked for would conflict with this exclusive one.
  ASSERT_EQ(::flock(other.Get(), LOCK_EX | LOCK_NB), 0);
  const auto run = Thumbnail(map, 128, folder.File("thumbnail.png"));
  EXPECT_EQ(run.exitStatus, 0) << run.err;
}

TEST_F(ThumbnailerTest, OutputThatCannotBeWrittenFailsAndLeavesNothing) {
  const std::string map = folder.Write("a.pud", ScenarioBuilder().Build());
  const auto run = Thumbnail(map, 128, folder.File("no-such-folder/thumbnail.png"));
  // Status 1, not 2: the command line itself was understood.
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.err, "");
}

TEST_F(ThumbnailerTest, CommandLineNotUnderstoodGivesStatusTwo) {
  // In turn: nothing at all, no output, a size that is no number, a size of zero, and one name too
  // many. ThumbnailEdge would turn 0 into 1, but the program refuses it beforehand.
  const std::vector<std::vector<std::string>> cases = {
      {}, {"in.pud"}, {"-s", "big", "in.pud", "out.png"}, {"-s", "0", "in.pud", "out.png"},
      {"-s", "128", "a", "b", "c"}};
  for (const auto& arguments : cases)
    EXPECT_EQ(test::RunProgram(TARVIK_THUMBNAILER_PROGRAM, arguments).exitStatus, 2);
}

}  // namespace
}  // namespace tarvik
