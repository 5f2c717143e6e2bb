// The faults the in-memory file system injects, as the tests of the reader and the file
// manager will meet them. Its ordinary behaviour is checked against the real one in
// file_system_contract_test.cpp.
#include "platform/memory_file_system.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <utility>

#include "platform/read_error.h"

namespace tarvik::platform {
namespace {

std::vector<std::byte> Bytes(std::size_t count, unsigned char value = 0x5A) {
  return std::vector<std::byte>(count, std::byte{value});
}

class MemoryFileSystemTest : public testing::Test {
 protected:
  MemoryFileSystemTest() { fs_.AddDirectory("/maps"); }

  MemoryFileSystem fs_;
};

TEST_F(MemoryFileSystemTest, FullDiskFailsTheCopyAndLeavesNothing) {
  fs_.AddFile("/maps/A.PUD", Bytes(600));
  fs_.AddFile("/maps/B.PUD", Bytes(300, 0x11)).attributes = attr::kHidden;
  // The limit counts the bytes of all files together. 600 + 300 = 900 are in use here, B's copy
  // brings them to 1200, and A's copy would need 1800.
  fs_.FillDiskAfter(1300);

  EXPECT_TRUE(fs_.CopyFile("/maps/B.PUD", "/maps/B.BAK")) << "1200 bytes fit";
  EXPECT_FALSE(fs_.CopyFile("/maps/A.PUD", "/maps/A.BAK")) << "1800 bytes do not";
  EXPECT_EQ(fs_.FilePaths(), (std::vector<std::string>{"/maps/A.PUD", "/maps/B.BAK", "/maps/B.PUD"}));
  EXPECT_EQ(fs_.Find("/maps/B.BAK")->bytes, Bytes(300, 0x11));
  EXPECT_EQ(fs_.Find("/maps/B.BAK")->attributes, attr::kHidden);

  // Back to 900 bytes. If a move were counted like a copy it would need 600 more, 1500 in all, and
  // fail at the limit of 1300.
  ASSERT_TRUE(fs_.DeleteFile("/maps/B.BAK"));
  EXPECT_TRUE(fs_.MoveFile("/maps/A.PUD", "/maps/C.PUD")) << "a move takes no room";
}

TEST_F(MemoryFileSystemTest, PowerCutTakesBackTheNamesOfFoldersNotSynced) {
  fs_.AddFile("/maps/A.PUD", Bytes(600));
  fs_.AddFile("/maps/B.PUD", Bytes(300));
  fs_.AddDirectory("/backup");
  bool folderSyncFails = false;
  // The hook sees the name of each call; an errno value makes that call fail and 0 lets it go on.
  // The flag is captured by reference, so setting it later changes what the hook returns.
  fs_.beforeEachCall = [&](std::string_view call) { return folderSyncFails && call == "fsync folder" ? EIO : 0; };

  ASSERT_TRUE(fs_.CopyFile("/maps/A.PUD", "/backup/A.PUD"));
  folderSyncFails = true;
  // From here on every folder sync fails, yet the copy, the deletion and the move still succeed:
  // the loss shows only after the power cut.
  ASSERT_TRUE(fs_.CopyFile("/maps/B.PUD", "/backup/B.PUD"));
  ASSERT_TRUE(fs_.DeleteFile("/maps/A.PUD"));
  ASSERT_TRUE(fs_.MoveFile("/maps/B.PUD", "/maps/C.PUD"));
  fs_.CutPowerAfter(0);
  // The restart takes back all three later changes: /backup/B.PUD is gone, /maps/A.PUD is there
  // again and C.PUD is B.PUD once more. /backup/A.PUD stays, since its folder was synced before
  // the flag was set.
  fs_.Restart();
  EXPECT_EQ(fs_.FilePaths(), (std::vector<std::string>{"/backup/A.PUD", "/maps/A.PUD", "/maps/B.PUD"}))
      << "only the copy whose folder was synced stays; the rest is as it was";
}

TEST_F(MemoryFileSystemTest, CopyClearsTheTemporaryFileOfAKilledCopyButNeverOneBeingWritten) {
  // Without anonymous files a copy writes under a temporary name, which FilePaths lists and the
  // test can count.
  fs_.makesAnonymousFiles = false;
  fs_.copyPieceBytes = 100;
  fs_.AddFile("/maps/A.PUD", Bytes(600));
  fs_.AddFile("/maps/B.PUD", Bytes(300));
  const auto temporaryFiles = [this] {
    std::size_t count = 0;
    for (const std::string& path : fs_.FilePaths()) count += path.find("/.tarvik-partial-") != std::string::npos;
    return count;
  };

  // While this copy writes, another into the folder is killed at its first write, and a
  // third clears the killed one's file, never the one being written.
  bool started = false;
  fs_.beforeEachCall = [&](std::string_view call) {
    // The nested copies below call this same hook. exchange sets the flag before they start, so
    // their own writes return 0 here instead of starting more copies.
    if (call != "write" || std::exchange(started, true)) return 0;
    fs_.KillAfter(6);  // open, look up, create anonymous, list, clear (refused), create
    EXPECT_THROW(fs_.CopyFile("/maps/B.PUD", "/maps/B.BAK"), MemoryFileSystem::Killed);
    // One file belongs to the outer copy, paused in this hook, and one was left by the killed
    // copy.
    EXPECT_EQ(temporaryFiles(), 2u);
    EXPECT_TRUE(fs_.CopyFile("/maps/B.PUD", "/maps/B.BAK"));
    EXPECT_EQ(temporaryFiles(), 1u) << "the file being written stays";
    return 0;
  };
  EXPECT_TRUE(fs_.CopyFile("/maps/A.PUD", "/maps/A.BAK"));
  EXPECT_EQ(temporaryFiles(), 0u);
  EXPECT_EQ(fs_.Find("/maps/A.BAK")->bytes, Bytes(600));
  EXPECT_EQ(fs_.Find("/maps/B.BAK")->bytes, Bytes(300));
}

TEST_F(MemoryFileSystemTest, VanishingFileIsListedButGoneWhenOpened) {
  // Opening takes such a file away, so OpenForReading and CopyFile each get one of their own.
  fs_.AddFile("/maps/GHOST.PUD", Bytes(10)).vanishesOnOpen = true;
  fs_.AddFile("/maps/GHOST2.PUD", Bytes(10)).vanishesOnOpen = true;
  EXPECT_TRUE(fs_.FileExists("/maps/GHOST.PUD"));
  EXPECT_EQ(fs_.GetFileAttributes("/maps/GHOST.PUD"), attr::kArchive);

  EXPECT_EQ(fs_.OpenForReading("/maps/GHOST.PUD"), nullptr);
  EXPECT_FALSE(fs_.CopyFile("/maps/GHOST2.PUD", "/maps/COPY.PUD"));
  EXPECT_TRUE(fs_.FilePaths().empty());
}

TEST_F(MemoryFileSystemTest, ReadErrorAtAnOffset) {
  MemoryFileSystem::File& file = fs_.AddFile("/maps/BAD.PUD", Bytes(100));
  file.readErrorAt = 60;
  const auto reader = fs_.OpenForReading("/maps/BAD.PUD");
  ASSERT_NE(reader, nullptr);

  std::array<std::byte, 10> out{};
  // Bytes 50 to 59 are read, and the error sits at 60. The read at 55 would need 55 to 64 and
  // throws rather than returning the five good bytes.
  EXPECT_EQ(reader->ReadAt(50, out), 10u) << "ends just before the bad spot";
  try {
    reader->ReadAt(55, out);
    FAIL() << "a read across the bad spot succeeded";
  } catch (const ReadError& error) {
    EXPECT_STREQ(error.what(), std::strerror(EIO));
  }
  // The bad spot is more than one byte wide: a read of 90 to 99 fails too.
  EXPECT_THROW(reader->ReadAt(90, out), ReadError);
  EXPECT_FALSE(fs_.CopyFile("/maps/BAD.PUD", "/maps/BAD.BAK"));
  EXPECT_EQ(fs_.Find("/maps/BAD.BAK"), nullptr);
}

TEST_F(MemoryFileSystemTest, FileChangesSizeBetweenOpenAndRead) {
  // Size keeps the 100 bytes seen at opening, while ReadAt works on the changed contents: 40 bytes
  // are left of one, and the other has 150 - 100 = 50 past its reported end.
  fs_.AddFile("/maps/SHRINKS.PUD", Bytes(100)).sizeAfterOpen = 40;
  fs_.AddFile("/maps/GROWS.PUD", Bytes(100)).sizeAfterOpen = 150;
  std::vector<std::byte> out(100);

  const auto shrinks = fs_.OpenForReading("/maps/SHRINKS.PUD");
  ASSERT_NE(shrinks, nullptr);
  EXPECT_EQ(shrinks->Size(), 100);
  EXPECT_EQ(shrinks->ReadAt(0, out), 40u);

  const auto grows = fs_.OpenForReading("/maps/GROWS.PUD");
  ASSERT_NE(grows, nullptr);
  EXPECT_EQ(grows->Size(), 100);
  EXPECT_EQ(grows->ReadAt(100, out), 50u);
}

TEST_F(MemoryFileSystemTest, FileLockedByAnotherProgram) {
  fs_.AddFile("/maps/LOCKED.PUD", Bytes(10)).lockedByAnotherProgram = true;
  EXPECT_TRUE(fs_.FileExists("/maps/LOCKED.PUD"));
  EXPECT_EQ(fs_.OpenForReading("/maps/LOCKED.PUD"), nullptr);
  EXPECT_FALSE(fs_.CopyFile("/maps/LOCKED.PUD", "/maps/LOCKED.BAK"));
  EXPECT_EQ(fs_.FilePaths().size(), 1u);
}

TEST_F(MemoryFileSystemTest, RefusedAttributeChange) {
  fs_.AddFile("/maps/FIXED.PUD").attributeChangeFails = true;
  EXPECT_FALSE(fs_.SetFileAttributes("/maps/FIXED.PUD", attr::kReadOnly));
  EXPECT_EQ(fs_.GetFileAttributes("/maps/FIXED.PUD"), attr::kArchive);
}

TEST_F(MemoryFileSystemTest, ReadersAreCountedAndOutliveTheFile) {
  MemoryFileSystem::File& file = fs_.AddFile("/maps/OPEN.PUD", Bytes(10));
  file.lastWriteDosDate = 0x21 << 16;
  {
    const auto reader = fs_.OpenForReading("/maps/OPEN.PUD");
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(file.openReaders, 1);
    EXPECT_EQ(reader->LastWriteDosDate(), 0x21 << 16);
    ASSERT_TRUE(fs_.DeleteFile("/maps/OPEN.PUD"));
    std::array<std::byte, 10> out{};
    EXPECT_EQ(reader->ReadAt(0, out), 10u) << "as an open descriptor reads an unlinked file";
  }
}

TEST_F(MemoryFileSystemTest, PathsAreTakenLexically) {
  fs_.AddFile("/maps/A.PUD", Bytes(10));
  // There is no folder sub. The .. cancels it in the text alone, where a kernel would look sub up
  // and fail.
  EXPECT_TRUE(fs_.FileExists("/maps/sub/../A.PUD"));
  EXPECT_TRUE(fs_.FileExists("//maps/./A.PUD"));
  ASSERT_TRUE(fs_.CopyFile("/maps/A.PUD", "/maps/../BACKUP.PUD"));
  EXPECT_TRUE(fs_.FileExists("/BACKUP.PUD"));
  EXPECT_EQ(fs_.GetFileAttributes("/maps/"), attr::kDirectory);
}

}  // namespace
}  // namespace tarvik::platform
