// The attribute word on the real kernel: permission bits, the umask, `user.DOSATTRIB` as
// Samba and Wine write it, and changes that fail half-way.
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/file_attributes.h"
#include "real_files.h"

namespace tarvik::test {
namespace {

using platform::attr::kArchive;
using platform::attr::kDirectory;
using platform::attr::kHidden;
using platform::attr::kInvalid;
using platform::attr::kReadOnly;
using platform::attr::kSystem;

class PosixAttributesTest : public RealFolderTest {};

TEST_F(PosixAttributesTest, ReadOnlyMeansNoWriteBitForAnyone) {
  // One write bit for anyone makes the file writable: 0442 lets only others write and still is not
  // read-only. Read permission plays no part, as 0200 shows. kArchive comes from the missing
  // attribute, not from the mode.
  const struct {
    mode_t mode;
    std::uint32_t word;
  } cases[] = {
      {0644, kArchive},  {0444, kReadOnly | kArchive}, {0555, kReadOnly | kArchive},
      {0000, kReadOnly | kArchive}, {0200, kArchive}, {0420, kArchive}, {0442, kArchive},
  };
  const std::string path = Write("MODE.PUD", {});
  for (const auto& c : cases) {
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    EXPECT_EQ(fs_.GetFileAttributes(path), c.word) << std::oct << c.mode;
  }
}

TEST_F(PosixAttributesTest, ReadsDosAttribAsSambaAndWineWriteIt) {
  RequireDosAttrib();
  using namespace std::string_literals;
  // The bits add up from the hexadecimal text: 0x26 is 0x20 archive, 0x04 system and 0x02 hidden.
  // 0x31 also holds 0x10 and 0x01, directory and read-only, which come from the file itself, so
  // archive alone is left. A value that cannot be read counts as missing and gives archive, while
  // 0x0 is read and gives 0.
  const struct {
    const char* writer;
    std::string value;
    std::uint32_t word;
  } cases[] = {
      {"Samba, plain form", "0x22\0"s, kHidden | kArchive},
      {"Samba, with its binary details", "0x26\0\0\0\x03\0\x0d\0\0\0\x26\0\0\0"s, kHidden | kSystem | kArchive},
      {"Wine, bare text", "0x2"s, kHidden},
      {"upper case", "0X4"s, kSystem},
      {"a line end", "0x20\n"s, kArchive},
      {"read-only and directory are not taken from it", "0x31\0"s, kArchive},
      {"nothing set", "0x0\0"s, 0},
      {"not of the form: reads as absent", "hidden"s, kArchive},
      {"empty: reads as absent", ""s, kArchive},
  };
  const std::string path = Write("SAMBA.PUD", {});
  for (const auto& c : cases) {
    ASSERT_TRUE(SetRawDosAttrib(path, c.value));
    EXPECT_EQ(fs_.GetFileAttributes(path), c.word) << c.writer;
  }
}

TEST_F(PosixAttributesTest, WritesSambasPlainForm) {
  RequireDosAttrib();
  const std::string path = Write("WRITTEN.PUD", {}, 0644);

  ASSERT_TRUE(fs_.SetFileAttributes(path, kHidden | kSystem | kArchive));
  EXPECT_EQ(RawDosAttrib(path), std::string("0x26\0", 5));
  // The new word replaces the old one, so hidden and system go. Read-only is kept twice, as 0x01
  // in the text and as the missing write bits of the mode.
  ASSERT_TRUE(fs_.SetFileAttributes(path, kReadOnly | kArchive));
  EXPECT_EQ(RawDosAttrib(path), std::string("0x21\0", 5)) << "Samba reads read-only from there";
  EXPECT_EQ(ModeOf(path), 0444u);
}

TEST_F(PosixAttributesTest, SettingReadOnlyClearsEveryWriteBit) {
  RequireDosAttrib();
  const std::string path = Write("SHARED.PUD", {}, 04766);
  ASSERT_TRUE(fs_.SetFileAttributes(path, kReadOnly | kArchive));
  // Each digit loses its 2: 766 becomes 544. The set-user-ID bit, 04000, is no write bit and
  // stays.
  EXPECT_EQ(ModeOf(path), 04544u);
}

TEST_F(PosixAttributesTest, ClearingReadOnlyGrantsWriteWhereReadIsAllowedLessTheUmask) {
  RequireDosAttrib();
  // Each read bit brings its write bit, less those in the umask. For 0444 and 027 the candidates
  // are 0222, of which 027 leaves 0200, so the result is 0644; the read bits the umask also names
  // stay. 0404 gains nothing for the group, which may not read.
  const struct {
    mode_t mode;
    mode_t umask;
    mode_t expected;
  } cases[] = {
      {0444, 022, 0644}, {0444, 002, 0664}, {0444, 000, 0666}, {0440, 000, 0660},
      {0400, 000, 0600}, {0404, 000, 0606}, {0404, 002, 0604}, {0444, 027, 0644},
      {0555, 002, 0775},
  };
  for (const auto& c : cases) {
    const std::string path = Write("UMASK.PUD", {}, c.mode);
    const ScopedUmask umask(c.umask);
    ASSERT_TRUE(fs_.SetFileAttributes(path, kArchive));
    EXPECT_EQ(ModeOf(path), c.expected) << std::oct << "mode " << c.mode << ", umask " << c.umask;
    std::filesystem::remove(path);
  }
}

TEST_F(PosixAttributesTest, UmaskThatForbidsTheOwnersWriteBitKeepsTheFileReadOnly) {
  RequireDosAttrib();
  const std::string path = Write("LOCKED.PUD", {}, 0444);
  ASSERT_TRUE(SetRawDosAttrib(path, std::string("0x21\0", 5)));
  const auto before = FolderState(dir_.Path());

  // 0222 masks all three write bits that 0444 could gain, so the file would still be read-only
  // afterwards. The call has to report failure and leave the stored 0x21 as well as the mode.
  const ScopedUmask umask(0222);
  EXPECT_FALSE(fs_.SetFileAttributes(path, kArchive)) << "a change that cannot happen is no success";
  EXPECT_EQ(FolderState(dir_.Path()), before);
}

TEST_F(PosixAttributesTest, UnchangedReadOnlyStateKeepsTheMode) {
  RequireDosAttrib();
  // An empty umask hides nothing: a needless grant of write would turn 0640 into 0660 and show.
  const ScopedUmask umask(000);
  const std::string writable = Write("WRITABLE.PUD", {}, 0640);
  const std::string readOnly = Write("READONLY.PUD", {}, 0440);

  ASSERT_TRUE(fs_.SetFileAttributes(writable, kHidden | kArchive));
  ASSERT_TRUE(fs_.SetFileAttributes(readOnly, kReadOnly | kHidden));
  EXPECT_EQ(ModeOf(writable), 0640u) << "no group write bit added";
  EXPECT_EQ(ModeOf(readOnly), 0440u);
  EXPECT_EQ(fs_.GetFileAttributes(readOnly), kReadOnly | kHidden);
}

/// Runs as another user for the life of the object (needs root).
class ScopedEffectiveUser {
 public:
  // Only the effective user changes. The real user stays root, which is what allows the destructor
  // to switch back.
  explicit ScopedEffectiveUser(uid_t user) : switched_(::seteuid(user) == 0) {}
  ~ScopedEffectiveUser() {
    if (switched_) {
      // If this failed, the tests that follow would run as the other user. ASSERT cannot be used
      // in a destructor, so this is an EXPECT.
      EXPECT_EQ(::seteuid(0), 0);
    }
  }
  // A copy would switch back to root at its own end, while the first object is still meant to hold
  // the other user.
  ScopedEffectiveUser(const ScopedEffectiveUser&) = delete;
  ScopedEffectiveUser& operator=(const ScopedEffectiveUser&) = delete;
  bool Switched() const { return switched_; }

 private:
  bool switched_;
};

// user.* attributes can only be written while the file may be written: an owner who is
// not root still changes hidden on a read-only file, and it stays read-only.
TEST_F(PosixAttributesTest, OwnerWhoIsNotRootChangesHiddenOnAReadOnlyFile) {
  RequireDosAttrib();
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  constexpr uid_t kNobody = 65534;
  const std::string path = Write("OWNED.PUD", PatternBytes(10), 0444);
  ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
  // Others may now pass through the folder, though not list it; without that the other user could
  // not reach the file.
  ASSERT_EQ(::chmod(dir_.Path().c_str(), 0711), 0);
  {
    const ScopedEffectiveUser nobody(kNobody);
    ASSERT_TRUE(nobody.Switched());
    EXPECT_TRUE(fs_.SetFileAttributes(path, kReadOnly | kHidden | kArchive));
    EXPECT_EQ(fs_.GetFileAttributes(path), kReadOnly | kHidden | kArchive);
    EXPECT_FALSE(fs_.DeleteFile(path));
  }
  // A write bit may be granted for the moment the attribute is written, but none may be left
  // afterwards.
  EXPECT_EQ(ModeOf(path), 0444u);
  EXPECT_EQ(RawDosAttrib(path), std::string("0x23\0", 5));
}

TEST_F(PosixAttributesTest, SomeoneElsesFileCannotBeChanged) {
  RequireDosAttrib();
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  const std::string path = Write("ROOTS.PUD", PatternBytes(10), 0644);
  ASSERT_EQ(::chmod(dir_.Path().c_str(), 0711), 0);
  const auto before = FolderState(dir_.Path());
  {
    const ScopedEffectiveUser nobody(65534);
    ASSERT_TRUE(nobody.Switched());
    EXPECT_FALSE(fs_.SetFileAttributes(path, kReadOnly | kHidden));
    EXPECT_EQ(fs_.GetFileAttributes(path), kArchive);
  }
  EXPECT_EQ(FolderState(dir_.Path()), before);
}

TEST_F(PosixAttributesTest, FolderWord) {
  const std::string folder = dir_.File("maps");
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  EXPECT_EQ(fs_.GetFileAttributes(folder), kDirectory) << "a folder without the attribute is not archived";
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  EXPECT_EQ(fs_.GetFileAttributes(folder), kDirectory | kReadOnly);
  // The checks above need no extended attribute, so the test does not skip without one; only this
  // part depends on it. 0x12 is directory and hidden.
  if (SetRawDosAttrib(folder, std::string("0x12\0", 5))) {
    EXPECT_EQ(fs_.GetFileAttributes(folder), kDirectory | kReadOnly | kHidden);
  }
}

TEST_F(PosixAttributesTest, SymbolicLinkShowsItsTarget) {
  const std::string target = Write("TARGET.PUD", {}, 0444);
  const std::string link = dir_.File("LINK.PUD");
  const std::string dangling = dir_.File("DANGLING.PUD");
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", dangling.c_str()), 0);

  EXPECT_EQ(fs_.GetFileAttributes(link), kReadOnly | kArchive);
  EXPECT_EQ(fs_.GetFileAttributes(dangling), kInvalid);
}

// On a file system without extended attributes, whatever needs none still works, and
// whatever needs one fails and leaves the file as it was, mode included.
TEST(PosixAttributesWithoutXattrTest, FailedChangeLeavesTheFileAsItWas) {
  const ScopedMount ramfs("ramfs", "");
  if (!ramfs.Mounted()) GTEST_SKIP() << "cannot mount a ramfs here (needs root)";
  platform::PosixFileSystem fs;
  const std::string path = ramfs.Write("PLAIN.PUD", PatternBytes(100));
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  ASSERT_FALSE(SetRawDosAttrib(path, "0x20")) << "ramfs was expected to keep no extended attributes";
  const auto before = FolderState(ramfs.Path());

  EXPECT_FALSE(fs.SetFileAttributes(path, kHidden | kArchive)) << "would clear read-only, then fail";
  EXPECT_EQ(FolderState(ramfs.Path()), before);
  EXPECT_FALSE(fs.SetFileAttributes(path, kReadOnly | kSystem | kArchive));
  EXPECT_EQ(FolderState(ramfs.Path()), before);
  // A missing attribute reads as archive, so even the word 0 has to be stored and fails here.
  EXPECT_FALSE(fs.SetFileAttributes(path, 0));
  EXPECT_EQ(FolderState(ramfs.Path()), before);

  const ScopedUmask umask(022);
  // Archive alone is what a missing attribute already means, so the mode is all that changes: 0444
  // gains 0222 less 022, which is 0200.
  EXPECT_TRUE(fs.SetFileAttributes(path, kArchive));
  EXPECT_EQ(ModeOf(path), 0644u);
  EXPECT_EQ(fs.GetFileAttributes(path), kArchive);
  EXPECT_TRUE(fs.SetFileAttributes(path, kReadOnly | kArchive));
  EXPECT_EQ(ModeOf(path), 0444u);
}

}  // namespace
}  // namespace tarvik::test
