// The file manager's operations through the dialog, one table of cases run on both file
// systems: the in-memory one and the real one in a temporary folder. Each case either
// completes exactly as written (every other file as it was) or changes nothing at all.
// Below the table: the request-level cases and the faults that only the in-memory file
// system can inject (a full disk without a mount, an attribute change that fails).
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "film_test_support.h"
#include "platform/real_files.h"
#include "platform/unique_fd.h"
#include "ui/Fileman/film_operations.h"

namespace tarvik::test {
namespace {

namespace attr = platform::attr;

std::string DiskName(const testing::TestParamInfo<Disk>& info) {
  return info.param == Disk::Memory ? "InMemory" : "RealDisk";
}

class FilmOperationsTest;

/// One operation as the user carries it out, and what it must leave behind.
struct OperationCase {
  const char* what;
  std::function<void(FilmOperationsTest&)> prepare;  ///< before the dialog opens
  std::function<void(FilmOperationsTest&)> act;      ///< opens the dialog, fills it, clicks OK
  /// The message boxes, with {dir} for the test's folder.
  std::vector<std::string> warnings;
  /// What changes: a path made from the file that was at another path before, or removed
  /// (an empty source). Every file not named here must be as it was.
  std::vector<std::pair<std::string, std::string>> changes;
};

class FilmOperationsTest : public FilmDialogTest, public testing::WithParamInterface<Disk> {
 protected:
  FilmOperationsTest() : FilmDialogTest(GetParam()) {
    MakeFolder("backup");
    StartAfresh();
  }

  /// The folder as each case starts: the two maps and an empty backup folder, no lock.
  void StartAfresh() {
    lock_ = {};
    for (const auto& [path, facts] : State()) {
      Files().SetFileAttributes(File(path), attr::kArchive);  // a read-only file would stay
      Files().DeleteFile(File(path));
    }
    castle_ = Write("CASTLE.PUD", PatternBytes(20000));
    Write("OTHER.PUD", PatternBytes(700, 3));
    messages_.Clear();
    beeps_ = 0;
  }

  /// Gives `path` the attribute word where the disk keeps DOS attributes; false where not.
  bool GiveAttributes(const std::string& path, std::uint32_t word) {
    return Files().SetFileAttributes(path, word) && Files().GetFileAttributes(path) == word;
  }

  /// Another program holds `path` open and locked while it writes it.
  void LockByAnotherProgram(const std::string& path) {
    if (disk_ == Disk::Memory) {
      memory_.Find(path)->lockedByAnotherProgram = true;
      return;
    }
    lock_ = platform::UniqueFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(lock_.Get(), LOCK_EX | LOCK_NB), 0);
  }

  void SetName(const std::string& text) { C().namedit->setText(QString::fromStdString(text)); }

  /// The table of cases; a member, so that its steps reach the dialog's helpers.
  static const std::vector<OperationCase>& OperationCases();

  std::string castle_;
  platform::UniqueFd lock_;
};

std::string WithFolder(std::string text, const std::string& folder) {
  for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, folder);
  return text;
}

const std::vector<OperationCase>& FilmOperationsTest::OperationCases() {
  using T = FilmOperationsTest;
  static const std::vector<OperationCase> cases = {
      {"delete", {},
       [](T& t) { t.Form().Delete(t.castle_); t.ClickOk(); },
       {}, {{"CASTLE.PUD", ""}}},
      {"delete of a read-only file",
       [](T& t) { t.Write("CASTLE.PUD", PatternBytes(20000), 0444); },
       [](T& t) { t.Form().Delete(t.castle_); t.ClickOk(); },
       {"Could not DELETE CASTLE.PUD"}, {}},
      {"copy to the proposed name",
       [](T& t) { t.GiveAttributes(t.castle_, attr::kHidden | attr::kArchive); },
       [](T& t) { t.Form().CopyF(t.castle_); t.ClickOk(); },
       {}, {{"CASTLE.bak", "CASTLE.PUD"}}},
      {"copy to a path typed from the file's folder", {},
       [](T& t) {
         t.Form().CopyF(t.castle_);
         t.SetName("../" + t.Root().filename().string() + "/backup/B.PUD");
         t.ClickOk();
       },
       {}, {{"backup/B.PUD", "CASTLE.PUD"}}},
      {"copy to an absolute path", {},
       [](T& t) { t.Form().CopyF(t.castle_); t.SetName(t.File("backup/ABS.PUD")); t.ClickOk(); },
       {}, {{"backup/ABS.PUD", "CASTLE.PUD"}}},
      {"copy onto an existing file", {},
       [](T& t) { t.Form().CopyF(t.castle_); t.SetName("OTHER.PUD"); t.ClickOk(); },
       {"Could not COPY  CASTLE.PUD  to  OTHER.PUD"}, {}},
      {"copy onto itself", {},
       [](T& t) { t.Form().CopyF(t.castle_); t.SetName("CASTLE.PUD"); t.ClickOk(); },
       {"Could not COPY  CASTLE.PUD  to  CASTLE.PUD"}, {}},
      {"copy to no name, a folder or the parent", {},
       [](T& t) {
         for (const char* typed : {"", "../backup/", "..", "backup/."}) {
           t.Form().CopyF(t.castle_);
           t.SetName(typed);
           t.ClickOk();
         }
       },
       {"Could not COPY  CASTLE.PUD  to  ", "Could not COPY  CASTLE.PUD  to  ../backup/",
        "Could not COPY  CASTLE.PUD  to  ..", "Could not COPY  CASTLE.PUD  to  backup/."},
       {}},
      {"copy to a name or a path too long for the system", {},
       [](T& t) {
         t.Form().CopyF(t.castle_);
         t.SetName(std::string(300, 'x'));
         t.ClickOk();
         t.Form().CopyF(t.castle_);
         t.SetName("backup/" + std::string(5000, 'y'));
         t.ClickOk();
       },
       {"Could not COPY  CASTLE.PUD  to  " + std::string(300, 'x'),
        "Could not COPY  CASTLE.PUD  to  backup/" + std::string(5000, 'y')},
       {}},
      {"copy with Special into the file's own folder", {},
       [](T& t) {
         t.Form().CopyF(t.castle_);
         t.ClickSpecial();
         t.ChooseDirectory(t.Folder());
         t.ClickOk();
       },
       {"Could not COPY \r\r{dir}/CASTLE.PUD\r\rto {dir}/CASTLE.PUD"}, {}},
      {"copy of a file another program holds locked",
       [](T& t) { t.LockByAnotherProgram(t.castle_); },
       [](T& t) { t.Form().CopyF(t.castle_); t.ClickOk(); },
       {"Could not COPY  CASTLE.PUD  to  CASTLE.bak"}, {}},
      {"rename",
       [](T& t) { t.GiveAttributes(t.castle_, attr::kSystem | attr::kArchive); },
       [](T& t) { t.Form().Rename(t.castle_); t.SetName("NEW.PUD"); t.ClickOk(); },
       {}, {{"NEW.PUD", "CASTLE.PUD"}, {"CASTLE.PUD", ""}}},
      {"rename to an existing name or no name", {},
       [](T& t) {
         for (const char* name : {"OTHER.PUD", "", ".", ".."}) {
           t.Form().Rename(t.castle_);
           t.SetName(name);
           t.ClickOk();
         }
       },
       {"Could not RENAME  CASTLE.PUD\ron \"OTHER.PUD\"", "Could not RENAME  CASTLE.PUD\ron \"\"",
        "Could not RENAME  CASTLE.PUD\ron \".\"", "Could not RENAME  CASTLE.PUD\ron \"..\""},
       {}},
      {"move to another folder, attributes and all",
       [](T& t) { t.GiveAttributes(t.castle_, attr::kHidden | attr::kSystem | attr::kArchive); },
       [](T& t) { t.Form().MoveF(t.castle_); t.ChooseDirectory(t.File("backup")); t.ClickOk(); },
       {}, {{"backup/CASTLE.PUD", "CASTLE.PUD"}, {"CASTLE.PUD", ""}}},
      {"move without changing the folder", {},
       [](T& t) { t.Form().MoveF(t.castle_); t.ClickOk(); },
       {"Could not MOVE ->C  CASTLE.PUD\r\rfrom {dir}\r\rto {dir}"}, {}},
      {"move of a read-only file: the copy stands, the source stays",
       [](T& t) { t.Write("CASTLE.PUD", PatternBytes(20000), 0444); },
       [](T& t) { t.Form().MoveF(t.castle_); t.ChooseDirectory(t.File("backup")); t.ClickOk(); },
       {"Could not MOVE ->D  CASTLE.PUD\r\rfrom {dir}\r\rto {dir}/backup"},
       {{"backup/CASTLE.PUD", "CASTLE.PUD"}}},
      {"move of a file another program holds locked",
       [](T& t) { t.LockByAnotherProgram(t.castle_); },
       [](T& t) { t.Form().MoveF(t.castle_); t.ChooseDirectory(t.File("backup")); t.ClickOk(); },
       {"Could not MOVE ->C  CASTLE.PUD\r\rfrom {dir}\r\rto {dir}/backup"}, {}},
      {"move with Special under a new name", {},
       [](T& t) {
         t.Form().MoveF(t.castle_);
         t.ClickSpecial();
         t.ChooseDirectory(t.File("backup"));
         t.SetName("RENAMED.PUD");
         t.ClickOk();
       },
       {}, {{"backup/RENAMED.PUD", "CASTLE.PUD"}, {"CASTLE.PUD", ""}}},
      {"move with Special onto an existing name, or no name",
       [](T& t) { t.Write("backup/C.PUD", PatternBytes(10, 9)); },
       [](T& t) {
         for (const char* name : {"C.PUD", ""}) {
           t.Form().MoveF(t.castle_);
           t.ClickSpecial();
           t.ChooseDirectory(t.File("backup"));
           t.SetName(name);
           t.ClickOk();
         }
       },
       {"Could not MOVE ->C  \r\r{dir}/CASTLE.PUD\r\rto {dir}/backup/C.PUD",
        "Could not MOVE ->C  \r\r{dir}/CASTLE.PUD\r\rto {dir}/backup/"},
       {}},
  };
  return cases;
}

// Every case of the table: the warnings and beeps it gives, and the files it leaves.
TEST_P(FilmOperationsTest, EachOperationCompletesOrChangesNothing) {
  for (const OperationCase& c : OperationCases()) {
    SCOPED_TRACE(c.what);
    StartAfresh();
    if (c.prepare) c.prepare(*this);
    ASSERT_FALSE(HasFatalFailure());

    auto expected = State();
    const auto before = expected;
    for (const auto& [path, from] : c.changes) {
      if (from.empty()) expected.erase(path);
      else expected[path] = before.at(from);
    }
    c.act(*this);

    std::vector<std::string> warnings;
    for (const std::string& warning : c.warnings) warnings.push_back(WithFolder(warning, Folder()));
    EXPECT_EQ(Warnings(), warnings);
    EXPECT_EQ(beeps_, c.warnings.empty() ? 1 : 0);
    EXPECT_EQ(State(), expected);
  }
}

// The source goes away between the opening of the dialog and OK: no mode makes a target.
TEST_P(FilmOperationsTest, ASourceThatVanishedLeavesNoTarget) {
  const struct {
    ui::FilmMode mode;
    std::string warning;
  } cases[] = {
      {ui::FilmMode::Delete, "Could not DELETE CASTLE.PUD"},
      {ui::FilmMode::Copy, "Could not COPY  CASTLE.PUD  to  CASTLE.bak"},
      {ui::FilmMode::Rename, "Could not RENAME  CASTLE.PUD\ron \"NEW.PUD\""},
      {ui::FilmMode::Move, "Could not MOVE ->C  CASTLE.PUD\r\rfrom " + Folder() + "\r\rto " + File("backup")},
  };
  Files().DeleteFile(File("OTHER.PUD"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.warning);
    messages_.Clear();
    castle_ = Write("CASTLE.PUD", PatternBytes(20000));
    switch (c.mode) {
      case ui::FilmMode::Delete: Form().Delete(castle_); break;
      case ui::FilmMode::Copy: Form().CopyF(castle_); break;
      case ui::FilmMode::Rename: Form().Rename(castle_); SetName("NEW.PUD"); break;
      case ui::FilmMode::Move: Form().MoveF(castle_); ChooseDirectory(File("backup")); break;
      case ui::FilmMode::Attributes: break;
    }
    ASSERT_TRUE(Files().DeleteFile(castle_));
    ClickOk();
    EXPECT_EQ(Warnings(), std::vector<std::string>{c.warning});
    EXPECT_TRUE(State().empty());  // nothing in the folder, nothing in backup
  }
}

// Read-only and archive ticked, hidden and system clear; unticking Read Only clears that
// bit alone and never beeps.
TEST_P(FilmOperationsTest, AttributesOpenAsTheFileHasThemAndChangeOnlyTheTickedBits) {
  if (!GiveAttributes(castle_, attr::kReadOnly | attr::kSystem | attr::kArchive)) {
    GTEST_SKIP() << "no user.* extended attributes here";
  }
  Form().Atrib(castle_);
  EXPECT_TRUE(C().ro->isChecked());
  EXPECT_TRUE(C().ar->isChecked());
  EXPECT_TRUE(C().sy->isChecked());
  EXPECT_FALSE(C().hd->isChecked());
  QTest::mouseClick(C().ro, Qt::LeftButton);
  selection_ = File("OTHER.PUD");
  ClickOk();
  EXPECT_EQ(Files().GetFileAttributes(castle_), attr::kSystem | attr::kArchive);
  EXPECT_EQ(reselect_.reselectPath, File("OTHER.PUD"));  // the browser's selection
  EXPECT_EQ(beeps_, 0);
  EXPECT_TRUE(messages_.Messages().empty());
}

// A word that cannot be read shows nothing ticked and cannot be written back.
TEST_P(FilmOperationsTest, AttributesOfAVanishedFileCannotBeWritten) {
  Form().Atrib(File("GONE.PUD"));
  for (QCheckBox* box : {C().hd, C().ro, C().sy, C().ar}) {
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(box->isEnabled());
  }
  EXPECT_FALSE(C().okbut->isEnabled());
  EXPECT_EQ(Form().request().FileAttrs, attr::kInvalid);
  ClickCancel();

  Form().Atrib(castle_);
  EXPECT_TRUE(C().okbut->isEnabled());
  EXPECT_TRUE(C().ar->isEnabled());
}

// A name that is no valid UTF-8 is shown with a stand-in character, but the proposals the
// dialog makes keep its bytes.
TEST_P(FilmOperationsTest, NamesThatAreNoValidTextKeepTheirBytes) {
  const std::string latin1 = Write("caf\xe9.PUD", PatternBytes(100, 4));
  const auto bytes = State().at("caf\xe9.PUD");
  Form().CopyF(latin1);
  ClickOk();
  Form().MoveF(latin1);
  ClickSpecial();
  ChooseDirectory(File("backup"));
  ClickOk();
  const auto after = State();
  EXPECT_EQ(after.at("caf\xe9.bak"), bytes);
  EXPECT_EQ(after.at("backup/caf\xe9.PUD"), bytes);
  EXPECT_FALSE(after.contains("caf\xe9.PUD"));
  EXPECT_EQ(beeps_, 2);
}

INSTANTIATE_TEST_SUITE_P(BothDisks, FilmOperationsTest, testing::Values(Disk::Memory, Disk::Real), DiskName);

// The request-level cases and the faults the in-memory file system injects.
class FilmRequestTest : public ::testing::Test {
 protected:
  FilmRequestTest() {
    fs_.AddFile("/maps/A.PUD", PatternBytes(300, 1));
    fs_.AddFile("/maps/B.PUD", PatternBytes(200, 2));
    fs_.AddDirectory("/backup");
  }

  ui::FilmOutcome Run(ui::FilmMode mode, const std::string& path, const ui::FilmChoice& choice = {}) {
    ui::RecordRequest(request_, mode, path);
    if (mode == ui::FilmMode::Attributes) request_.FileAttrs = fs_.GetFileAttributes(path);
    return ui::CarryOut(request_, choice, fs_);
  }

  std::map<std::string, FileFacts> State() {
    std::map<std::string, FileFacts> state;
    for (const std::string& path : fs_.FilePaths()) {
      const auto* file = fs_.Find(path);
      state[path] = {file->bytes, file->attributes};
    }
    return state;
  }

  static ui::FilmChoice InDirectory(const std::string& directory, const std::string& name = {}) {
    return {name, directory, 0, ""};
  }

  platform::MemoryFileSystem fs_;
  ui::FilmRequest request_;
};

TEST_F(FilmRequestTest, CopyAndMoveOntoAFullDiskLeaveNothingBehind) {
  fs_.FillDiskAfter(600);  // 500 bytes in use; a copy of 300 does not fit
  const auto before = State();
  EXPECT_EQ(Run(ui::FilmMode::Copy, "/maps/A.PUD", {"A.bak", "/backup", 0, ""}).warning,
            "Could not COPY  A.PUD  to  A.bak");
  EXPECT_EQ(Run(ui::FilmMode::Move, "/maps/A.PUD", InDirectory("/backup")).warning,
            "Could not MOVE ->C  A.PUD\r\rfrom /maps\r\rto /backup");
  EXPECT_EQ(State(), before);
}

TEST_F(FilmRequestTest, AMoveWhoseSourceVanishesOnOpeningMakesNoTarget) {
  fs_.Find("/maps/A.PUD")->vanishesOnOpen = true;
  const ui::FilmOutcome outcome = Run(ui::FilmMode::Move, "/maps/A.PUD", InDirectory("/backup"));
  EXPECT_EQ(outcome.warning, "Could not MOVE ->C  A.PUD\r\rfrom /maps\r\rto /backup");
  EXPECT_FALSE(fs_.FileExists("/backup/A.PUD"));
}

// The dialog drops separators from a new name as it is typed; what reaches the operation
// anyway is refused, and the file stays.
TEST_F(FilmRequestTest, RenameRefusesWhatIsNoBareName) {
  fs_.AddDirectory("/maps/sub");
  const auto before = State();
  for (const char* name : {"sub/X.PUD", "../backup/X.PUD", "/backup/X.PUD"}) {
    const ui::FilmOutcome outcome = Run(ui::FilmMode::Rename, "/maps/A.PUD", {name, "/backup", 0, ""});
    EXPECT_FALSE(outcome.beep) << name;
    EXPECT_EQ(outcome.warning, std::string("Could not RENAME  A.PUD\ron \"") + name + "\"");
    EXPECT_EQ(outcome.reselectPath, "/maps/A.PUD") << name;
    EXPECT_EQ(State(), before) << name;
  }
}

TEST_F(FilmRequestTest, AnExtendedCopyIntoTheRootJoinsWithOneSeparator) {
  RecordRequest(request_, ui::FilmMode::Copy, "/maps/A.PUD");
  request_.ExtendedTarget = true;
  EXPECT_TRUE(ui::CarryOut(request_, InDirectory("/", "R.PUD"), fs_).beep);
  EXPECT_TRUE(fs_.FileExists("/R.PUD"));
}

TEST_F(FilmRequestTest, AttributesOfTheDirectoryBitAreWrittenBackAsRead) {
  ui::RecordRequest(request_, ui::FilmMode::Attributes, "/maps/A.PUD");
  request_.FileAttrs = attr::kDirectory | attr::kArchive;
  ui::CarryOut(request_, {"", "", attr::kReadOnly, ""}, fs_);
  EXPECT_EQ(request_.FileAttrs, attr::kDirectory | attr::kReadOnly);
}

// Neither a word that could not be read nor an unchanged one is written: the file keeps
// what another program gave it meanwhile.
TEST_F(FilmRequestTest, AttributesWriteNothingUnreadOrUnchanged) {
  ui::RecordRequest(request_, ui::FilmMode::Attributes, "/maps/A.PUD");
  request_.FileAttrs = attr::kInvalid;
  fs_.Find("/maps/A.PUD")->attributes = attr::kSystem;
  ui::CarryOut(request_, {"", "", attr::kReadOnly, ""}, fs_);
  EXPECT_EQ(fs_.Find("/maps/A.PUD")->attributes, attr::kSystem);
  EXPECT_EQ(request_.FileAttrs, attr::kInvalid);

  request_.FileAttrs = attr::kArchive;
  ui::CarryOut(request_, {"", "", attr::kArchive, ""}, fs_);
  EXPECT_EQ(fs_.Find("/maps/A.PUD")->attributes, attr::kSystem);
}

TEST_F(FilmRequestTest, AFailedAttributeChangePassesInSilence) {
  fs_.Find("/maps/A.PUD")->attributeChangeFails = true;
  const ui::FilmOutcome outcome =
      Run(ui::FilmMode::Attributes, "/maps/A.PUD", {"", "", attr::kReadOnly, "/maps/A.PUD"});
  EXPECT_FALSE(outcome.beep);
  EXPECT_EQ(outcome.warning, "");
  EXPECT_EQ(fs_.Find("/maps/A.PUD")->attributes, attr::kArchive);
}

TEST(FilmRecordRequestTest, EachModeRecordsItsFlagAloneAndItsSourceDirectory) {
  ui::FilmRequest request;
  request.ExtendedTarget = true;
  ui::RecordRequest(request, ui::FilmMode::Move, "/maps/A.PUD");
  EXPECT_TRUE(request.MoveRequested);
  EXPECT_FALSE(request.ExtendedTarget);
  EXPECT_EQ(request.SourceDir, "/maps");
  EXPECT_EQ(request.SourceName, "A.PUD");

  ui::RecordRequest(request, ui::FilmMode::Delete, "/other/B.PUD");
  EXPECT_EQ(request.SourceDir, "/maps");  // the delete mode leaves it
  EXPECT_TRUE(request.DeleteRequested);
  EXPECT_FALSE(request.MoveRequested);

  ui::RecordRequest(request, ui::FilmMode::Rename, "/B.PUD");
  EXPECT_EQ(request.SourceDir, "/");
  ui::RecordRequest(request, ui::FilmMode::Move, "/B.PUD");
  EXPECT_EQ(request.SourceDir, "/");
  const int flags = request.DeleteRequested + request.CopyRequested + request.MoveRequested +
                    request.RenameRequested + request.AttribRequested;
  EXPECT_EQ(flags, 1);
}

}  // namespace
}  // namespace tarvik::test
