/*
 * Reads whole files and checks what happens around the parsing: which sizes are examined, which
 * files cannot be opened, and what a failed reading leaves of the one before. Most tests go
 * through one Reading whose info carries over from file to file while its list of calls starts
 * anew, so they read a valid scenario first and then look for what changed. The last test calls
 * Examine directly on a file system that fails after opening, where the error comes back as text
 * in the result.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cerrno>
#include <cstring>

#include "platform/read_error.h"
#include "samples/map_builder.h"
#include "support/reading.h"

namespace tarvik {
namespace {

using samples::ScenarioBuilder;
using testing::ElementsAre;

// A foreign file blanks the three panels before the verdict is given, in this order.
const char* const kNotWarcraftCalls[] = {
    "dimensions: ---", "era: ---", "description: ---",
    "verdict:NotWarcraftFile: Status : Not a Warcraft II User File ! Please choose another ..."};

std::vector<std::byte> Zeros(std::size_t size) { return std::vector<std::byte>(size); }

class ReadingFrameTest : public testing::Test {
 protected:
  /// Reads a valid scenario first, so that what a later reading leaves alone shows.
  void ReadValidScenarioFirst() {
    // A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(reading.Read(dir, "good.pud", ScenarioBuilder().Build()), TReadResult::ValidScenario);
  }

  test::TempDir dir;
  test::Reading reading;
};

// The bounds seen here: 6790 bytes is too small, 6791 is examined, and 383295 is too large. A size
// out of bounds also clears MapValid, unlike a foreign file of a fitting size.
TEST_F(ReadingFrameTest, SizeBoundsDecideWhetherAFileIsExamined) {
  ReadValidScenarioFirst();
  EXPECT_EQ(reading.Read(dir, "tiny.pud", Zeros(6790)), TReadResult::NotWarcraftFile);
  EXPECT_THAT(reading.listener.calls, testing::ElementsAreArray(kNotWarcraftCalls));
  EXPECT_FALSE(reading.info.MapValid);
  EXPECT_EQ(reading.info.FileSize, 6790);

  // MapValid has to be true again, or the check after the huge file would prove nothing.
  ReadValidScenarioFirst();
  EXPECT_EQ(reading.Read(dir, "huge.pud", Zeros(383295)), TReadResult::NotWarcraftFile);
  EXPECT_FALSE(reading.info.MapValid);

  // The text sits behind the 8 bytes of the first section's head. It is enough to have the file
  // taken for a scenario, and the zeros after it make that scenario a corrupted one.
  auto smallest = Zeros(6791);
  std::memcpy(smallest.data() + 8, "WAR2 MAP", 8);
  EXPECT_EQ(reading.Read(dir, "smallest.pud", smallest), TReadResult::CorruptedScenario);
}

TEST_F(ReadingFrameTest, ForeignFileInRangeKeepsMapValidAndThePreviousFilePath) {
  ReadValidScenarioFirst();
  // The players need something to lose, or the zeros expected below would show nothing.
  ASSERT_NE(reading.info.Players[0].Gold, 0);
  EXPECT_EQ(reading.Read(dir, "notes.pud", Zeros(10000)), TReadResult::NotWarcraftFile);
  EXPECT_THAT(reading.listener.calls, testing::ElementsAreArray(kNotWarcraftCalls));
  EXPECT_TRUE(reading.info.MapValid);
  EXPECT_EQ(reading.info.SelectedPath, dir.File("notes.pud"));
  EXPECT_EQ(reading.info.FilePath, dir.File("good.pud"));
  for (const auto& player : reading.info.Players) {
    EXPECT_EQ(player.Gold, 0);
    EXPECT_EQ(player.Units, 0);
  }
}

// The unit 92 placed with 4 counts as one mine of 10000 gold. The damaged file read next has no
// such unit, so finding the same totals afterwards shows that they were left alone.
TEST_F(ReadingFrameTest, CorruptedFileKeepsThePreviousDrawingsTotals) {
  ASSERT_EQ(reading.Read(dir, "good.pud", ScenarioBuilder().AddUnit(3, 3, 92, 15, 4).Build()),
            TReadResult::ValidScenario);
  ASSERT_EQ(reading.Read(dir, "bad.pud", ScenarioBuilder().Version(3).Build()),
            TReadResult::CorruptedScenario);
  EXPECT_EQ(reading.info.GoldMines, 1);
  EXPECT_EQ(reading.info.GoldTotal, 10000);
}

class UnopenableFileTest : public ReadingFrameTest {
 protected:
  // A file that cannot be opened changes only the selected path among the fields compared here,
  // and the warning is the sole call: no panel is blanked and no verdict is given. The info is
  // copied first because the reading works on the same object.
  void ExpectCannotOpen(const std::string& path, const std::string& name) {
    ReadValidScenarioFirst();
    const TUserFileInfo before = reading.info;
    EXPECT_EQ(reading.ReadPath(path), TReadResult::CannotOpen);
    EXPECT_THAT(reading.listener.calls, ElementsAre("warning:Can not OPEN file " + name));
    EXPECT_EQ(reading.info.SelectedPath, path);
    EXPECT_EQ(reading.info.FilePath, before.FilePath);
    EXPECT_EQ(reading.info.FileSize, before.FileSize);
    EXPECT_TRUE(reading.info.MapValid);
  }
};

TEST_F(UnopenableFileTest, MissingFile) { ExpectCannotOpen(dir.File("gone.pud"), "gone.pud"); }

TEST_F(UnopenableFileTest, FileLockedByAnotherProgram) {
  const std::string path = dir.Write("busy.pud", ScenarioBuilder().Build());
  const int other = ::open(path.c_str(), O_RDONLY);
  // A flock belongs to the open file description, so this descriptor counts as another program's
  // although it is in the same process. Even a shared lock is enough to turn the reading away.
  ASSERT_EQ(::flock(other, LOCK_SH), 0);
  ExpectCannotOpen(path, "busy.pud");
  ::close(other);
  EXPECT_EQ(reading.ReadPath(path), TReadResult::ValidScenario) << "readable once the lock is gone";
}

// On Linux a directory can be opened with O_RDONLY, so a successful open does not yet prove that
// there is a file to read.
TEST_F(UnopenableFileTest, DirectoryGivenAsAFile) {
  ASSERT_EQ(::mkdir(dir.File("folder.pud").c_str(), 0755), 0);
  ExpectCannotOpen(dir.File("folder.pud"), "folder.pud");
}

// A plain open of a FIFO for reading waits for a writer. None ever comes here, so a blocking open
// would hang the test.
TEST_F(UnopenableFileTest, FifoDoesNotBlock) {
  ASSERT_EQ(::mkfifo(dir.File("pipe.pud").c_str(), 0644), 0);
  ExpectCannotOpen(dir.File("pipe.pud"), "pipe.pud");
}

TEST_F(ReadingFrameTest, ReadOnlyHiddenFileIsReadAndLeftExactlyAsItWas) {
  const std::string path = dir.Write("kept.pud", ScenarioBuilder().Build());
  // Set before the chmod, because a user attribute needs write permission, and before the first
  // stat, because it moves the change time. Where the file system has no user attributes, only the
  // checks of the value are skipped.
  const bool hasXattr = ::setxattr(path.c_str(), "user.DOSATTRIB", "0x22", 4, 0) == 0;
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);

  EXPECT_EQ(reading.ReadPath(path), TReadResult::ValidScenario);

  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  // A program cannot set the change time back, so an equal one rules out a mode or time that was
  // altered and then restored.
  EXPECT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
  EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec) << "nothing about the file changed";
  EXPECT_EQ(test::ReadFileBytes(path), ScenarioBuilder().Build());
  if (hasXattr) {
    // The 4 bytes are stored without a terminator; the zeroed buffer supplies it for the string
    // comparison.
    char value[16] = {};
    EXPECT_EQ(::getxattr(path.c_str(), "user.DOSATTRIB", value, sizeof value), 4);
    EXPECT_STREQ(value, "0x22");
  }
}

TEST_F(ReadingFrameTest, FileDateIsTheLastWriteTimeInDosForm) {
  const std::string path = dir.Write("dated.pud", ScenarioBuilder().Build());
  reading.ReadPath(path);
  EXPECT_NE(reading.info.FileDate, -1);
  // The top seven bits count the years from 1980. The value -1 would give 127 and pass, which is
  // why it is excluded first. The file was written just now, so the machine's clock must stand at
  // 2026 or later.
  EXPECT_GE(static_cast<std::uint32_t>(reading.info.FileDate) >> 25, 2026u - 1980u);
}

// A file system whose one file fails in a chosen way once it is open.
class FailingFileSystem : public platform::FileSystem {
 public:
  enum class Fault { DeviceError, ShrinksBeforeTheRead };
  FailingFileSystem(std::vector<std::byte> bytes, Fault fault) : bytes_(std::move(bytes)), fault_(fault) {}

  std::unique_ptr<platform::ReadableFile> OpenForReading(const std::string&, std::string&) override {
    struct File : platform::ReadableFile {
      // Refers to the bytes of the file system, which must therefore outlive the files it opens.
      const std::vector<std::byte>& bytes;
      Fault fault;
      File(const std::vector<std::byte>& b, Fault f) : bytes(b), fault(f) {}
      std::int64_t Size() const override { return static_cast<std::int64_t>(bytes.size()); }
      std::int32_t LastWriteDosDate() const override { return -1; }
      std::size_t ReadAt(std::int64_t, std::span<std::byte> out) override {
        if (fault == Fault::DeviceError) throw platform::ReadError::FromErrno(EIO);
        // Half of what was asked for, without an exception: a short read is how a file that shrank
        // after Size() shows itself.
        return out.size() / 2;
      }
    };
    return std::make_unique<File>(bytes_, fault_);
  }
  bool FileExists(const std::string&) override { return true; }
  std::uint32_t GetFileAttributes(const std::string&) override { return 0x20; }
  bool SetFileAttributes(const std::string&, std::uint32_t) override { return false; }
  bool DeleteFile(const std::string&) override { return false; }
  bool CopyFile(const std::string&, const std::string&) override { return false; }
  bool MoveFile(const std::string&, const std::string&) override { return false; }

 private:
  std::vector<std::byte> bytes_;
  Fault fault_;
};

// Neither fault leaves Examine as an exception. Its text lands in readError, with no result, no
// calls and MapValid false, so nothing half-read is reported.
TEST(ReadingFaultTest, DeviceErrorAndShrinkingFileRaiseTheOneErrorType) {
  const std::pair<FailingFileSystem::Fault, std::string> faults[] = {
      {FailingFileSystem::Fault::DeviceError, std::strerror(EIO)},
      {FailingFileSystem::Fault::ShrinksBeforeTheRead, "The file became shorter while it was read"}};
  for (const auto& [fault, text] : faults) {
    FailingFileSystem fileSystem(ScenarioBuilder().Build(), fault);
    const examine::Examination examination = examine::Examine("/maps/a.pud", fileSystem);
    EXPECT_EQ(examination.readError, text);
    EXPECT_FALSE(examination.result);
    EXPECT_TRUE(examination.calls.empty());
    EXPECT_FALSE(examination.info.MapValid);
  }
}

}  // namespace
}  // namespace tarvik
