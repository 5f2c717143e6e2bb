// OK on real files where the real disk is the point: permission bits and the raw
// user.DOSATTRIB arrive whole, hard links, limits of the kernel, and full, read-only and
// other mounted file systems. The cases both file systems share are one table in
// film_operations_test.cpp.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "film_test_support.h"
#include "platform/real_files.h"
#include "ui/controls/directory_list_box.h"

namespace tarvik::test {
namespace {

namespace fs = std::filesystem;

class FilmRealFilesTest : public FilmDialogTest {
 protected:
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

TEST_F(FilmRealFilesTest, ACopyCarriesBytesModeAndTheRawAttributeWord) {
  GiveDosAttrib(castle_);
  Form().CopyF(castle_);
  ClickOk();
  EXPECT_EQ(beeps_, 1);
  const auto after = FolderState(Root());
  ASSERT_TRUE(after.contains("CASTLE.bak"));
  EXPECT_EQ(after.at("CASTLE.bak"), after.at("CASTLE.PUD"));
}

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

TEST_F(FilmRealFilesTest, RenameKeepsBytesModeAndAttributes) {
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

// An unchanged word is not written: what Samba keeps behind the text stays.
TEST_F(FilmRealFilesTest, AttributesLeftAsTheyWereWriteNothing) {
  const std::string sambaValue("0x20\0\3\0\3\0extra", 15);
  GiveDosAttrib(castle_, sambaValue);
  const auto before = FolderState(Root());
  Form().Atrib(castle_);
  ClickOk();
  EXPECT_EQ(FolderState(Root()), before);
}

// A small memory file system mounted for the test (needs root; skips otherwise).
class FilmMountedTest : public FilmRealFilesTest {
 protected:
  void Mount(const char* options) {
    mount_ = std::make_unique<ScopedMount>("tmpfs", options);
    if (!mount_->Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
  }
  /// Makes the mounted file system read-only.
  void MakeReadOnly() {
    ASSERT_EQ(::mount(nullptr, mount_->Path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  }
  std::string Mounted() const { return mount_->Path().string(); }

  std::unique_ptr<ScopedMount> mount_;
};

TEST_F(FilmMountedTest, AFullFileSystemTakesNoPartialCopy) {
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
  QTest::mouseClick(C().hd, Qt::LeftButton);
  ClickOk();
  Form().CopyF(castle_);
  ClickSpecial();
  ChooseDirectory(Mounted());
  ClickOk();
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
