// Copy, move and delete on the real kernel: what they keep, what they never replace, and
// that a failure leaves every file as it was, compared byte for byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_attributes.h"
#include "platform/move_without_replacing.h"
#include "platform/unique_fd.h"
#include "real_files.h"

namespace tarvik::test {
namespace {

using platform::attr::kArchive;
using platform::attr::kHidden;
using platform::attr::kReadOnly;

// Given with its length, because binary details follow the first NUL and a plain literal would end
// there. A copy has to carry them along unread.
const std::string kSambaValue("0x22\0\0\0\x03\0\x0d\0\0\0\x22\0\0\0", 16);

// The last-write time is compared on its own, beside the FolderState entries, which stand for
// bytes, mode and the raw attribute.
struct timespec ModifiedAt(const std::string& path) {
  struct stat status {};
  ::stat(path.c_str(), &status);
  return status.st_mtim;
}

class PosixCopyTest : public RealFolderTest {};

TEST_F(PosixCopyTest, KeepsBytesModeLastWriteAndDosAttrib) {
  RequireDosAttrib();
  // Several buffers' worth and an odd tail.
  const std::string from = Write("BIG.PUD", PatternBytes(200'001), 0640);
  ASSERT_TRUE(SetRawDosAttrib(from, kSambaValue));
  // The part below a second is not zero, so a copy that kept whole seconds only would fail the
  // test.
  const struct timespec lastWrite = {981'173'106, 789'000'000};
  const struct timespec times[2] = {lastWrite, lastWrite};
  ASSERT_EQ(::utimensat(AT_FDCWD, from.c_str(), times, 0), 0);
  const auto source = FolderState(dir_.Path()).at("BIG.PUD");

  const std::string to = dir_.File("BIG.BAK");
  ASSERT_TRUE(fs_.CopyFile(from, to));
  const auto state = FolderState(dir_.Path());
  EXPECT_EQ(state.at("BIG.BAK"), source) << "bytes, mode and the raw attribute";
  EXPECT_EQ(state.at("BIG.PUD"), source);
  EXPECT_EQ(ModifiedAt(to).tv_sec, lastWrite.tv_sec);
  EXPECT_EQ(ModifiedAt(to).tv_nsec, lastWrite.tv_nsec);
  EXPECT_EQ(ModifiedAt(from).tv_sec, lastWrite.tv_sec);
}

// An owner who is not root cannot write user.* attributes to a file of mode 0444, so a copy that
// took its mode before its attribute would fail or lose hidden.
TEST_F(PosixCopyTest, ReadOnlyFileGivesAReadOnlyCopyWithItsAttribute) {
  RequireDosAttrib();
  const std::string from = Write("RO.PUD", PatternBytes(10), 0644);
  ASSERT_TRUE(fs_.SetFileAttributes(from, kReadOnly | kHidden | kArchive));

  const std::string to = dir_.File("RO.BAK");
  ASSERT_TRUE(fs_.CopyFile(from, to));
  EXPECT_EQ(ModeOf(to), 0444u);
  EXPECT_EQ(fs_.GetFileAttributes(to), kReadOnly | kHidden | kArchive);
}

TEST_F(PosixCopyTest, NeverReplacesAnythingAndChangesNothing) {
  const std::string from = Write("SOURCE.PUD", PatternBytes(1000), 0644);
  // Only the existing file is made while the table is built; the links and the folder follow
  // below, before the state is recorded. The link to no file matters because a check that follows
  // links finds nothing there, and a creating open that follows it would make NOWHERE.PUD.
  const struct {
    const char* what;
    std::string target;
  } cases[] = {
      {"an existing file", Write("EXISTING.PUD", PatternBytes(10, 2), 0600)},
      {"the source itself", from},
      {"a hard link of the source", dir_.File("HARDLINK.PUD")},
      {"a symbolic link to no file", dir_.File("DANGLING.PUD")},
      {"a symbolic link to the source", dir_.File("SYMLINK.PUD")},
      {"a folder", dir_.File("folder")},
  };
  ASSERT_EQ(::link(from.c_str(), dir_.File("HARDLINK.PUD").c_str()), 0);
  ASSERT_EQ(::symlink("NOWHERE.PUD", dir_.File("DANGLING.PUD").c_str()), 0);
  ASSERT_EQ(::symlink("SOURCE.PUD", dir_.File("SYMLINK.PUD").c_str()), 0);
  ASSERT_EQ(::mkdir(dir_.File("folder").c_str(), 0755), 0);
  const auto before = FolderState(dir_.Path());

  for (const auto& c : cases) {
    EXPECT_FALSE(fs_.CopyFile(from, c.target)) << c.what;
    EXPECT_EQ(FolderState(dir_.Path()), before) << c.what;
  }
}

// The copy takes its name only when complete: no temporary file stays beside it, and the
// leftovers of copies killed before are neither in its way nor touched.
TEST_F(PosixCopyTest, LeavesNoTemporaryFileAndLeftoversAlone) {
  const std::string from = Write("SOURCE.PUD", PatternBytes(200'000), 0644);
  const std::string leftover = Write(".tarvik-partial-000000000000", PatternBytes(70, 3), 0600);
  auto expected = FolderState(dir_.Path());

  ASSERT_TRUE(fs_.CopyFile(from, dir_.File("COPY.PUD")));
  // A finished copy matches its source in bytes, mode and attribute, so the source's entry serves
  // as the expected one. Comparing the whole folder also shows that nothing else came or went.
  expected["COPY.PUD"] = expected.at("SOURCE.PUD");
  EXPECT_EQ(FolderState(dir_.Path()), expected);
}

TEST_F(PosixCopyTest, FileLockedForWritingIsNotCopied) {
  const std::string from = Write("LOCKED.PUD", PatternBytes(10), 0644);
  const std::string to = dir_.File("LOCKED.BAK");
  // A flock lock belongs to the open file description, not to the process, so the copy's own open
  // of the file meets this lock as another program's would.
  const platform::UniqueFd writer(::open(from.c_str(), O_RDWR | O_CLOEXEC));
  ASSERT_EQ(::flock(writer.Get(), LOCK_EX | LOCK_NB), 0);
  const auto before = FolderState(dir_.Path());

  EXPECT_FALSE(fs_.CopyFile(from, to));
  EXPECT_EQ(FolderState(dir_.Path()), before);

  // On the same descriptor this turns the exclusive lock into a shared one, which a reader's
  // shared lock can join.
  ASSERT_EQ(::flock(writer.Get(), LOCK_SH | LOCK_NB), 0) << "another reader is welcome";
  EXPECT_TRUE(fs_.CopyFile(from, to));
}

TEST_F(PosixCopyTest, FifoIsNoFileAndDoesNotBlock) {
  const std::string fifo = dir_.File("PIPE.PUD");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const auto before = FolderState(dir_.Path());

  // Opening a FIFO to read waits for a writer unless O_NONBLOCK is given, and none ever comes
  // here: a copy that waited would hang the test.
  EXPECT_FALSE(fs_.CopyFile(fifo, dir_.File("PIPE.BAK")));
  EXPECT_FALSE(fs_.DeleteFile(fifo));
  EXPECT_FALSE(fs_.SetFileAttributes(fifo, kReadOnly));
  EXPECT_EQ(FolderState(dir_.Path()), before);
}

/// A 64 KiB tmpfs beside the temporary folder, holding one file of its own.
class FullDiskTest : public RealFolderTest {
 protected:
  void SetUp() override {
    if (!disk_.Mounted()) GTEST_SKIP() << "cannot mount a 64 KiB tmpfs here (needs root)";
    kept_ = disk_.Write("KEPT.PUD", PatternBytes(8 * 1024, 3));
    ASSERT_EQ(::chmod(kept_.c_str(), 0640), 0);
    SetRawDosAttrib(kept_, std::string("0x24\0", 5));  // where tmpfs keeps them
  }

  ScopedMount disk_{"tmpfs", "size=64k"};
  std::string kept_;
};

TEST_F(FullDiskTest, CopyThatDoesNotFitLeavesNothingBehind) {
  const std::string from = Write("BIG.PUD", PatternBytes(100 * 1024), 0644);
  const auto diskBefore = FolderState(disk_.Path());
  const auto folderBefore = FolderState(dir_.Path());

  EXPECT_FALSE(fs_.CopyFile(from, disk_.File("BIG.PUD")));
  EXPECT_EQ(FolderState(disk_.Path()), diskBefore);
  EXPECT_EQ(FolderState(dir_.Path()), folderBefore);
}

TEST_F(FullDiskTest, CopyOnTheSameDiskThatFillsItLeavesNothingBehind) {
  const std::string from = disk_.Write("HALF.PUD", PatternBytes(40 * 1024, 4));
  const auto before = FolderState(disk_.Path());

  // 8 KiB are kept and 40 KiB belong to HALF.PUD, so 16 KiB at most are free for another 40. After
  // the deletion below only the 8 KiB remain, and a copy of them fits.
  EXPECT_FALSE(fs_.CopyFile(from, disk_.File("HALF.BAK")));
  EXPECT_EQ(FolderState(disk_.Path()), before);

  ASSERT_TRUE(fs_.DeleteFile(from));
  EXPECT_TRUE(fs_.CopyFile(kept_, disk_.File("KEPT.BAK"))) << "room again";
}

TEST_F(FullDiskTest, MoveToAnotherFileSystemFailsAndChangesNothing) {
  const std::string from = Write("ELSEWHERE.PUD", PatternBytes(100), 0644);
  const auto diskBefore = FolderState(disk_.Path());
  const auto folderBefore = FolderState(dir_.Path());

  // The target names are free, so it is the border between file systems that refuses: rename and
  // link do not cross it. MoveFile does not fall back to copying and deleting.
  EXPECT_FALSE(fs_.MoveFile(from, disk_.File("ELSEWHERE.PUD")));
  EXPECT_FALSE(fs_.MoveFile(kept_, dir_.File("KEPT.PUD")));
  EXPECT_EQ(FolderState(disk_.Path()), diskBefore);
  EXPECT_EQ(FolderState(dir_.Path()), folderBefore);
}

TEST(CopyWithoutXattrTest, AttributeThatCannotGoAlongFailsTheCopy) {
  TempDir source;
  if (!FolderKeepsDosAttrib(source)) GTEST_SKIP() << "the temporary folder keeps no user.* extended attributes";
  const ScopedMount ramfs("ramfs", "");
  if (!ramfs.Mounted()) GTEST_SKIP() << "cannot mount a ramfs here (needs root)";
  platform::PosixFileSystem fs;
  const std::string hidden = source.Write("HIDDEN.PUD", PatternBytes(100));
  const std::string plain = source.Write("PLAIN.PUD", PatternBytes(100));
  ASSERT_TRUE(SetRawDosAttrib(hidden, std::string("0x22\0", 5)));
  ASSERT_TRUE(SetRawDosAttrib(plain, std::string("0x20\0", 5)));

  // 0x22 holds hidden, which a file without the attribute cannot show. 0x20 is archive alone,
  // which a missing attribute means anyway, so PLAIN.PUD may go without it.
  EXPECT_FALSE(fs.CopyFile(hidden, ramfs.File("HIDDEN.PUD"))) << "the copy would lose hidden";
  EXPECT_TRUE(FolderState(ramfs.Path()).empty());
  EXPECT_TRUE(fs.CopyFile(plain, ramfs.File("PLAIN.PUD"))) << "reads the same without the attribute";
  EXPECT_EQ(fs.GetFileAttributes(ramfs.File("PLAIN.PUD")), kArchive);
}

class PosixMoveTest : public RealFolderTest {};

TEST_F(PosixMoveTest, NeverReplacesAnythingAndChangesNothing) {
  const std::string from = Write("SOURCE.PUD", PatternBytes(100), 0644);
  const std::string existing = Write("EXISTING.PUD", PatternBytes(10, 2), 0444);
  // For two names of one file a plain rename does nothing and reports success, so this case needs
  // a refusal of its own.
  const std::string hardLink = dir_.File("HARDLINK.PUD");
  const std::string dangling = dir_.File("DANGLING.PUD");
  ASSERT_EQ(::link(from.c_str(), hardLink.c_str()), 0);
  ASSERT_EQ(::symlink("NOWHERE.PUD", dangling.c_str()), 0);
  const auto before = FolderState(dir_.Path());

  // Both ways of moving are called directly, since MoveFile reports only success or failure and
  // not which way it took; MoveFile itself follows in the second loop.
  for (const auto& move : {platform::RenameWithoutReplacing, platform::LinkThenUnlink}) {
    for (const std::string& target : {existing, from, hardLink, dangling}) {
      EXPECT_FALSE(move(from, target)) << target;
      EXPECT_EQ(FolderState(dir_.Path()), before) << target;
    }
  }
  for (const std::string& target : {existing, from, hardLink, dangling}) {
    EXPECT_FALSE(fs_.MoveFile(from, target)) << target;
    EXPECT_EQ(FolderState(dir_.Path()), before) << target;
  }
}

TEST_F(PosixMoveTest, LinkingMovesWhereRenamingCannotRefuse) {
  RequireDosAttrib();
  const std::string from = Write("OLD.PUD", PatternBytes(100), 0440);
  ASSERT_TRUE(SetRawDosAttrib(from, kSambaValue));
  const auto file = FolderState(dir_.Path()).at("OLD.PUD");

  // link fails when the new name exists, which gives a move that never replaces without help from
  // rename. Both names then stand for one file, so mode and attribute need no copying, and
  // unlinking the old name leaves the one entry counted below.
  ASSERT_TRUE(platform::LinkThenUnlink(from, dir_.File("NEW.PUD")));
  const auto after = FolderState(dir_.Path());
  EXPECT_EQ(after.size(), 1u);
  EXPECT_EQ(after.at("NEW.PUD"), file);
}

TEST_F(PosixMoveTest, MovesASymbolicLinkItself) {
  const std::string target = Write("TARGET.PUD", PatternBytes(10), 0644);
  ASSERT_EQ(::symlink("TARGET.PUD", dir_.File("LINK.PUD").c_str()), 0);

  ASSERT_TRUE(fs_.MoveFile(dir_.File("LINK.PUD"), dir_.File("MOVED.PUD")));
  // FolderState reports the link itself and not the file it leads to, so the type bits show what
  // was moved.
  EXPECT_TRUE(S_ISLNK(FolderState(dir_.Path()).at("MOVED.PUD").mode));
  EXPECT_TRUE(fs_.FileExists(target));
}

class PosixDeleteTest : public RealFolderTest {};

TEST_F(PosixDeleteTest, RefusesReadOnlyFileEvenForRoot) {
  const std::string path = Write("GUARDED.PUD", PatternBytes(10), 0444);
  const auto before = FolderState(dir_.Path());

  // unlink asks for write permission on the folder and does not look at the file's mode, so
  // DeleteFile has to check read-only itself.
  EXPECT_FALSE(fs_.DeleteFile(path)) << "root could unlink it; the attribute word forbids";
  EXPECT_EQ(FolderState(dir_.Path()), before);
}

TEST_F(PosixDeleteTest, SymbolicLinkGoesItsTargetStays) {
  const std::string target = Write("TARGET.PUD", PatternBytes(10), 0644);
  const std::string link = dir_.File("LINK.PUD");
  ASSERT_EQ(::symlink("TARGET.PUD", link.c_str()), 0);

  ASSERT_TRUE(fs_.DeleteFile(link));
  const auto after = FolderState(dir_.Path());
  EXPECT_EQ(after.count("LINK.PUD"), 0u);
  EXPECT_EQ(after.at("TARGET.PUD").bytes, PatternBytes(10));
}

}  // namespace
}  // namespace tarvik::test
