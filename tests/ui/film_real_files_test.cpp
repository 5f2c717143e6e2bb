// OK on real files in temporary folders: each operation either completes (bytes, mode and
// user.DOSATTRIB arrive whole) or leaves every file as it was, also on a full file
// system, a read-only one, another file system, with a vanished source or a locked one.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "film_test_support.h"
#include "platform/real_files.h"
#include "platform/unique_fd.h"
#include "ui/controls/directory_list_box.h"

namespace tarvik::test {
namespace {

namespace fs = std::filesystem;

class FilmRealFilesTest : public FilmDialogTest {
 protected:
  // Every case starts with CASTLE.PUD, 20000 bytes long, and an empty folder "backup"; the base
  // constructor has already made the folder and the form.
  FilmRealFilesTest() : FilmDialogTest(Disk::Real) {
    castle_ = Write("CASTLE.PUD", PatternBytes(20000));
    fs::create_directory(Root() / "backup");
  }

  /// Makes the source's attribute word hidden + archive, skipping where the folder
  /// keeps no extended attributes.
  void GiveDosAttrib(const std::string& path, const std::string& value = "0x22") {
    if (!SetRawDosAttrib(path, value)) GTEST_SKIP() << "no user.* extended attributes here";
  }

  std::string castle_;
};

TEST_F(FilmRealFilesTest, DeleteRemovesTheFileAndBeepsOnce) {
  Form().Delete(castle_);
  ClickOk();
  EXPECT_FALSE(fs::exists(castle_));
  EXPECT_EQ(beeps_, 1);
  EXPECT_TRUE(messages_.Messages().empty());
}

TEST_F(FilmRealFilesTest, DeleteOfAReadOnlyFileIsRefused) {
  ::chmod(castle_.c_str(), 0444);
  // Taken after the chmod, so that the mode is part of what must not change. POSIX lets the owner
  // of a folder unlink a file in it despite the mode 0444, so the refusal has to come from the
  // file manager's own rule.
  const auto before = FolderState(Root());
  Form().Delete(castle_);
  ClickOk();
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Could not DELETE CASTLE.PUD"});
  EXPECT_EQ(FolderState(Root()), before);
  EXPECT_EQ(beeps_, 0);
}

TEST_F(FilmRealFilesTest, CopyToTheProposedNameMakesAWholeCopyBesideTheFile) {
  GiveDosAttrib(castle_);
  Form().CopyF(castle_);
  ClickOk();
  EXPECT_EQ(beeps_, 1);
  const auto after = FolderState(Root());
  ASSERT_TRUE(after.contains("CASTLE.bak"));
  EXPECT_EQ(after.at("CASTLE.bak"), after.at("CASTLE.PUD"));
}

TEST_F(FilmRealFilesTest, PlainCopyTakesATypedPathFromTheFilesDirectory) {
  Form().CopyF(castle_);
  // Goes up from the file's folder and back down into it: for /tmp/x it reads ../x/backup/B.PUD.
  // It has to be resolved from that folder, not from the program's working directory. The edit is
  // not cleared first, so the keys must replace the proposal.
  Type("../" + QString::fromStdString(Root().filename().string()) + "/backup/B.PUD");
  ClickOk();
  EXPECT_EQ(ReadFileBytes(Root() / "backup/B.PUD"), ReadFileBytes(castle_));

  Form().CopyF(castle_);
  Type(QString::fromStdString(File("backup/ABS.PUD")));
  ClickOk();
  EXPECT_EQ(ReadFileBytes(Root() / "backup/ABS.PUD"), ReadFileBytes(castle_));
  EXPECT_EQ(beeps_, 2);
}

// A name that is no valid UTF-8 is shown with a stand-in character, but the proposals the
// dialog makes keep its bytes.
TEST_F(FilmRealFilesTest, NamesThatAreNoValidTextKeepTheirBytes) {
  // The byte E9 opens a three-byte sequence in UTF-8, but a dot follows, so it does not decode. A
  // name taken from the shown text would have other bytes, and the files looked for below would
  // not exist.
  const std::string latin1 = Write("caf\xe9.PUD", PatternBytes(100, 4));
  Form().CopyF(latin1);
  ClickOk();
  EXPECT_EQ(ReadFileBytes(File("caf\xe9.bak")), ReadFileBytes(latin1));

  Form().MoveF(latin1);
  // In the extended layout the target name comes from the edit; here it is left as proposed.
  ClickSpecial();
  ChooseDirectory(File("backup"));
  ClickOk();
  EXPECT_TRUE(fs::exists(File("backup/caf\xe9.PUD")));
  EXPECT_FALSE(fs::exists(latin1));
  EXPECT_EQ(beeps_, 2);
}

// The hard link is a second name for the same file, so comparing paths does not reveal it, and
// opening it with truncation would empty the source too. The first try reaches the source by its
// own path, the second by the link.
TEST_F(FilmRealFilesTest, CopyWithSpecialOntoItselfOrAHardLinkChangesNothing) {
  fs::create_hard_link(castle_, Root() / "backup/LINK.PUD");
  const auto before = FolderState(Root());
  const auto backupBefore = FolderState(Root() / "backup");

  Form().CopyF(castle_);
  ClickSpecial();
  ChooseDirectory(Folder());
  ClickOk();

  Form().CopyF(castle_);
  ClickSpecial();
  ChooseDirectory(File("backup"));
  C().namedit->setText(QStringLiteral("LINK.PUD"));
  ClickOk();

  EXPECT_EQ(Warnings(), (std::vector<std::string>{
                            "Could not COPY \r\r" + castle_ + "\r\rto " + castle_,
                            "Could not COPY \r\r" + castle_ + "\r\rto " + File("backup/LINK.PUD"),
                        }));
  EXPECT_EQ(FolderState(Root()), before);
  EXPECT_EQ(FolderState(Root() / "backup"), backupBefore);
  EXPECT_EQ(beeps_, 0);
}

// No target is cut short into another name: a name or path too long for the system fails.
TEST_F(FilmRealFilesTest, TargetsTooLongForTheSystemFailWithoutACut) {
  // 300 characters exceed the usual limit of 255 for one name, and more than 5000 the usual 4096
  // for a path. A run of slashes means the same as one, so a path tidied before use would make a
  // file x in the folder; the unchanged state shows that none appears.
  const auto before = FolderState(Root());
  const QString longName(300, u'n');
  Form().CopyF(castle_);
  C().namedit->setText(longName);
  ClickOk();
  Form().Rename(castle_);
  C().namedit->setText(longName);
  ClickOk();
  Form().CopyF(castle_);
  C().namedit->setText(QString::fromStdString(Folder()) + QString(5000, u'/') + QStringLiteral("x"));
  ClickOk();
  EXPECT_EQ(messages_.Messages().size(), 3u);
  EXPECT_EQ(FolderState(Root()), before);
}

TEST_F(FilmRealFilesTest, RenameToAnExistingOrEmptyNameChangesNothing) {
  Write("OTHER.PUD", PatternBytes(7, 3));
  const auto before = FolderState(Root());
  Form().Rename(castle_);
  Type("OTHER.PUD");
  ClickOk();
  // Rename opens with an empty edit, so OK without typing asks for an empty name.
  Form().Rename(castle_);
  ClickOk();
  EXPECT_EQ(Warnings(), (std::vector<std::string>{"Could not RENAME  CASTLE.PUD\ron \"OTHER.PUD\"",
                                                  "Could not RENAME  CASTLE.PUD\ron \"\""}));
  EXPECT_EQ(FolderState(Root()), before);
  EXPECT_EQ(reselect_.reselectPath, castle_);
}

TEST_F(FilmRealFilesTest, RenameKeepsBytesModeAndAttributes) {
  // 0x26 is hidden (0x02), system (0x04) and archive (0x20). Like the mode, it is set before the
  // state is read, so both are part of the comparison.
  GiveDosAttrib(castle_, "0x26");
  ::chmod(castle_.c_str(), 0640);
  const auto before = FolderState(Root()).at("CASTLE.PUD");
  Form().Rename(castle_);
  Type("NEW.PUD");
  ClickOk();
  EXPECT_EQ(reselect_.reselectPath, File("NEW.PUD"));
  EXPECT_EQ(FolderState(Root()).at("NEW.PUD"), before);
  EXPECT_FALSE(fs::exists(castle_));
}

TEST_F(FilmRealFilesTest, MoveCarriesBytesModeAndAttributesToTheChosenDirectory) {
  GiveDosAttrib(castle_, "0x26");
  ::chmod(castle_.c_str(), 0604);
  const auto before = FolderState(Root()).at("CASTLE.PUD");
  Form().MoveF(castle_);
  ChooseDirectory(File("backup"));
  ClickOk();
  EXPECT_EQ(beeps_, 1);
  EXPECT_FALSE(fs::exists(castle_));
  EXPECT_EQ(FolderState(Root() / "backup").at("CASTLE.PUD"), before);
}

// Without a choice the directory list stays at the file's own folder, so the target is the source.
// The copy step refuses it, and the delete step must not follow.
TEST_F(FilmRealFilesTest, MoveWithoutChangingTheDirectoryFailsAtTheCopy) {
  const auto before = FolderState(Root());
  Form().MoveF(castle_);
  ClickOk();
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Could not MOVE ->C  CASTLE.PUD\r\rfrom " + Folder() +
                                                 "\r\rto " + Folder()});
  EXPECT_EQ(FolderState(Root()), before);
}

TEST_F(FilmRealFilesTest, MoveOfAReadOnlyFileCopiesItAndKeepsTheSource) {
  ::chmod(castle_.c_str(), 0444);
  // One state serves for both places: the copy has to carry the mode 0444 along, and the source
  // has to stay as it was.
  const auto before = FolderState(Root()).at("CASTLE.PUD");
  Form().MoveF(castle_);
  ChooseDirectory(File("backup"));
  ClickOk();
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Could not MOVE ->D  CASTLE.PUD\r\rfrom " + Folder() +
                                                 "\r\rto " + File("backup")});
  EXPECT_EQ(FolderState(Root()).at("CASTLE.PUD"), before);
  EXPECT_EQ(FolderState(Root() / "backup").at("CASTLE.PUD"), before);
}

TEST_F(FilmRealFilesTest, MoveWithSpecialGivesTheFileANewName) {
  Form().MoveF(castle_);
  ClickSpecial();
  ChooseDirectory(File("backup"));
  C().namedit->setText(QStringLiteral("RENAMED.PUD"));
  const auto bytes = ReadFileBytes(castle_);
  ClickOk();
  EXPECT_EQ(ReadFileBytes(Root() / "backup/RENAMED.PUD"), bytes);
  EXPECT_FALSE(fs::exists(castle_));
}

// Read-only and archive ticked, hidden and system clear; unticking Read Only keeps the
// archive bit and every other bit, and never beeps.
TEST_F(FilmRealFilesTest, AttributesOpenAsTheFileHasThemAndKeepTheUntouchedBits) {
  GiveDosAttrib(castle_, "0x24");  // system + archive
  ::chmod(castle_.c_str(), 0444);
  // The boxes draw on two places: 0x24 gives system and archive, and the missing write permission
  // of 0444 gives read-only, which the stored word does not contain.
  Form().Atrib(castle_);
  EXPECT_TRUE(C().ro->isChecked());
  EXPECT_TRUE(C().ar->isChecked());
  EXPECT_TRUE(C().sy->isChecked());
  EXPECT_FALSE(C().hd->isChecked());
  QTest::mouseClick(C().ro, Qt::LeftButton);
  // This mode sends the browser to its own current file, so the test has to supply one for the
  // path checked below.
  selection_ = castle_;
  ClickOk();
  EXPECT_EQ(Files().GetFileAttributes(castle_), platform::attr::kSystem | platform::attr::kArchive);
  // Clearing read-only has to reach the permission bits too: the owner's write bit 0200 is back.
  EXPECT_EQ(ModeOf(castle_) & 0200, 0200u);
  EXPECT_EQ(reselect_.reselectPath, castle_);
  EXPECT_EQ(beeps_, 0);
  EXPECT_TRUE(messages_.Messages().empty());
}

// An unchanged word is not written: what Samba keeps behind the text stays.
TEST_F(FilmRealFilesTest, AttributesLeftAsTheyWereWriteNothing) {
  // The length is given because the value has zero bytes inside; without it the string would end
  // after "0x20". The 15 bytes are 4 for that text, 5 binary ones, 5 for "extra" and the closing
  // zero of the literal.
  const std::string sambaValue("0x20\0\3\0\3\0extra", 15);
  GiveDosAttrib(castle_, sambaValue);
  const auto before = FolderState(Root());
  Form().Atrib(castle_);
  ClickOk();
  EXPECT_EQ(FolderState(Root()), before);
}

// A word that cannot be read shows nothing ticked and cannot be written back.
TEST_F(FilmRealFilesTest, AttributesOfAVanishedFileCannotBeWritten) {
  const std::string gone = File("GONE.PUD");
  Form().Atrib(gone);
  for (QCheckBox* box : {C().hd, C().ro, C().sy, C().ar}) {
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(box->isEnabled());
  }
  EXPECT_FALSE(C().okbut->isEnabled());
  EXPECT_EQ(Form().request().FileAttrs, platform::attr::kInvalid);
  ClickCancel();

  // The same form is used again: this opening has to undo the disabling, or one vanished file
  // would block the files after it.
  Form().Atrib(castle_);
  EXPECT_TRUE(C().okbut->isEnabled());
  EXPECT_TRUE(C().ar->isEnabled());
}

// The source goes away between the opening of the dialog and OK.
TEST_F(FilmRealFilesTest, ASourceThatVanishedLeavesNoTarget) {
  const struct {
    ui::FilmMode mode;
    std::string warning;
  } cases[] = {
      {ui::FilmMode::Delete, "Could not DELETE CASTLE.PUD"},
      {ui::FilmMode::Copy, "Could not COPY  CASTLE.PUD  to  CASTLE.bak"},
      {ui::FilmMode::Rename, "Could not RENAME  CASTLE.PUD\ron \"NEW.PUD\""},
      {ui::FilmMode::Move, "Could not MOVE ->C  CASTLE.PUD\r\rfrom " + Folder() + "\r\rto " + File("backup")},
  };
  const auto bytes = ReadFileBytes(castle_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.warning);
    // Warnings() returns all that was recorded since the last clearing, so each round has to start
    // empty.
    messages_.Clear();
    switch (c.mode) {
      case ui::FilmMode::Delete: Form().Delete(castle_); break;
      case ui::FilmMode::Copy: Form().CopyF(castle_); break;
      case ui::FilmMode::Rename: Form().Rename(castle_); Type("NEW.PUD"); break;
      case ui::FilmMode::Move: Form().MoveF(castle_); ChooseDirectory(File("backup")); break;
      case ui::FilmMode::Attributes: break;
    }
    // Removed only now, after the dialog has recorded its request, so it is the operation that
    // meets the missing file and not the opening. The end of the round writes it again for the
    // next case.
    fs::remove(castle_);
    ClickOk();
    EXPECT_EQ(Warnings(), std::vector<std::string>{c.warning});
    EXPECT_EQ(FolderState(Root()).size(), 1u);  // the folder "backup" alone
    EXPECT_TRUE(fs::is_empty(Root() / "backup"));
    Write("CASTLE.PUD", bytes);
  }
}

// Another program holds the file locked to write it: no torn copy is made.
TEST_F(FilmRealFilesTest, AFileLockedByAnotherOpenIsNeitherCopiedNorMoved) {
  // A flock lock belongs to the open file description, so this second open collides with the
  // dialog's own as another program's would, although the process is the same. The descriptor
  // keeps the lock through both tries. LOCK_NB makes a failure to get it show at once instead of
  // waiting.
  platform::UniqueFd other(::open(castle_.c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_EQ(::flock(other.Get(), LOCK_EX | LOCK_NB), 0);
  const auto before = FolderState(Root());
  Form().CopyF(castle_);
  ClickOk();
  Form().MoveF(castle_);
  ChooseDirectory(File("backup"));
  ClickOk();
  EXPECT_EQ(Warnings(), (std::vector<std::string>{
                            "Could not COPY  CASTLE.PUD  to  CASTLE.bak",
                            "Could not MOVE ->C  CASTLE.PUD\r\rfrom " + Folder() + "\r\rto " + File("backup"),
                        }));
  EXPECT_EQ(FolderState(Root()), before);
  EXPECT_TRUE(fs::is_empty(Root() / "backup"));
}

// A small memory file system mounted for the test (needs root; skips otherwise).
class FilmMountedTest : public FilmRealFilesTest {
 protected:
  // Has to run before Mounted() and MakeReadOnly(): both reach through `mount_`, which is empty
  // until then.
  void Mount(const char* options) {
    mount_ = std::make_unique<ScopedMount>("tmpfs", options);
    if (!mount_->Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
  }
  /// Makes the mounted file system read-only.
  void MakeReadOnly() {
    // A remount changes the flags of an existing mount and keeps its files, so source and type can
    // be null. Files that a test needs there have to be written before this call.
    ASSERT_EQ(::mount(nullptr, mount_->Path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  }
  std::string Mounted() const { return mount_->Path().string(); }

  std::unique_ptr<ScopedMount> mount_;
};

TEST_F(FilmMountedTest, AFullFileSystemTakesNoPartialCopy) {
  // 16 KiB are 16384 bytes against a file of 200000, so no whole copy fits. The move and the
  // extended copy go to the same target, and the empty folder afterwards shows that neither left a
  // part or a temporary file.
  Mount("size=16k");
  Write("BIG.PUD", PatternBytes(200000));
  const std::string big = File("BIG.PUD");
  const auto before = FolderState(Root());

  Form().MoveF(big);
  ChooseDirectory(Mounted());
  ClickOk();
  Form().CopyF(big);
  ClickSpecial();
  ChooseDirectory(Mounted());
  ClickOk();

  EXPECT_EQ(Warnings(), (std::vector<std::string>{
                            "Could not MOVE ->C  BIG.PUD\r\rfrom " + Folder() + "\r\rto " + Mounted(),
                            "Could not COPY \r\r" + big + "\r\rto " + Mounted() + "/BIG.PUD",
                        }));
  EXPECT_EQ(FolderState(Root()), before);
  EXPECT_TRUE(fs::is_empty(Mounted()));
}

// A rename cannot cross file systems, so content, mode and attribute word have to be carried over
// by a copy before the source is deleted.
TEST_F(FilmMountedTest, AMoveToAnotherFileSystemArrivesWhole) {
  Mount("size=1m");
  GiveDosAttrib(castle_, "0x26");
  ::chmod(castle_.c_str(), 0640);
  const auto before = FolderState(Root()).at("CASTLE.PUD");
  Form().MoveF(castle_);
  ChooseDirectory(Mounted());
  ClickOk();
  EXPECT_EQ(beeps_, 1);
  EXPECT_FALSE(fs::exists(castle_));
  const auto after = FolderState(Mounted());
  ASSERT_TRUE(after.contains("CASTLE.PUD"));
  // Asked only after the move itself is checked: where the attribute is not kept, just the full
  // comparison drops out.
  if (!after.at("CASTLE.PUD").dosAttrib) GTEST_SKIP() << "this tmpfs keeps no user.* attributes";
  EXPECT_EQ(after.at("CASTLE.PUD"), before);
}

// On a read-only file system nothing can be deleted, renamed, moved away or changed, and
// nothing can be copied there; a move away leaves a whole copy and the source.
TEST_F(FilmMountedTest, AReadOnlyFileSystemRefusesEveryChange) {
  Mount("size=1m");
  const std::string locked = mount_->Write("RO.PUD", PatternBytes(3000, 5));
  MakeReadOnly();
  const auto before = FolderState(Mounted());

  Form().Delete(locked);
  ClickOk();
  Form().Rename(locked);
  Type("NEW.PUD");
  ClickOk();
  Form().Atrib(locked);
  // A failed attribute change gives no message, so the five operations here end in four warnings.
  QTest::mouseClick(C().hd, Qt::LeftButton);
  ClickOk();
  Form().CopyF(castle_);
  ClickSpecial();
  ChooseDirectory(Mounted());
  ClickOk();
  // Reading is still allowed, so the copy to "backup" succeeds and only the deletion fails, at
  // step D.
  Form().MoveF(locked);
  ChooseDirectory(File("backup"));
  ClickOk();

  EXPECT_EQ(Warnings(), (std::vector<std::string>{
                            "Could not DELETE RO.PUD",
                            "Could not RENAME  RO.PUD\ron \"NEW.PUD\"",
                            "Could not COPY \r\r" + castle_ + "\r\rto " + Mounted() + "/CASTLE.PUD",
                            "Could not MOVE ->D  RO.PUD\r\rfrom " + Mounted() + "\r\rto " + File("backup"),
                        }));
  EXPECT_EQ(FolderState(Mounted()), before);
  EXPECT_EQ(ReadFileBytes(Root() / "backup/RO.PUD"), before.at("RO.PUD").bytes);
}

}  // namespace
}  // namespace tarvik::test
