// The file work behind OK, on the in-memory file system: every refusal leaves every file
// as it was, every success is complete, and the browser is told the right file.
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "platform/memory_file_system.h"
#include "ui/Fileman/film_operations.h"

namespace tarvik::ui {
namespace {

namespace attr = platform::attr;

// Byte i is seed + 7 * i, cut to eight bits: seed 1 gives 1, 8, 15, and at i = 37 the sum 260
// becomes 4. Different seeds differ at every index, so the content of B.PUD cannot pass for that
// of A.PUD.
std::vector<std::byte> Bytes(std::size_t count, unsigned char seed) {
  std::vector<std::byte> bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::byte>(seed + i * 7);
  return bytes;
}

/// What an operation could change in the fake: every file's bytes and attributes.
struct FileState {
  std::vector<std::byte> bytes;
  std::uint32_t attributes;
  bool operator==(const FileState&) const = default;
};

class FilmOperationsTest : public ::testing::Test {
 protected:
  FilmOperationsTest() {
    fs_.AddFile("/maps/A.PUD", Bytes(300, 1));
    fs_.AddFile("/maps/B.PUD", Bytes(200, 2));
    fs_.AddDirectory("/backup");
  }

  // Carries out one request in the plain layout. RecordRequest clears what an earlier run left,
  // the extended flag included, so a test can make several requests in turn.
  FilmOutcome Run(FilmMode mode, const std::string& path, const FilmChoice& choice = {}) {
    RecordRequest(request_, mode, path);
    // The ticks are compared with the word read at the opening, so it has to be in the request
    // before CarryOut.
    if (mode == FilmMode::Attributes) request_.FileAttrs = fs_.GetFileAttributes(path);
    return CarryOut(request_, choice, fs_);
  }

  FilmOutcome RunExtended(FilmMode mode, const std::string& path, const FilmChoice& choice) {
    RecordRequest(request_, mode, path);
    // Set after RecordRequest, which would clear it again.
    request_.ExtendedTarget = true;
    return CarryOut(request_, choice, fs_);
  }

  // Keyed by path, so a file made, lost or altered shows up as a difference. Directories and the
  // fake's fault switches are not part of it.
  std::map<std::string, FileState> State() {
    std::map<std::string, FileState> state;
    for (const std::string& path : fs_.FilePaths()) {
      const auto* file = fs_.Find(path);
      state[path] = {file->bytes, file->attributes};
    }
    return state;
  }

  // The fields are name, directory, attributes and browser selection, in this order. The directory
  // is /backup although a plain copy or rename goes by the source's directory: if it were used by
  // mistake, the file would turn up in the wrong folder.
  static FilmChoice Typed(const std::string& text) { return {text, "/backup", 0, ""}; }
  static FilmChoice InDirectory(const std::string& directory, const std::string& name = {}) {
    return {name, directory, 0, ""};
  }

  platform::MemoryFileSystem fs_;
  FilmRequest request_;
};

TEST_F(FilmOperationsTest, DeleteRemovesTheFileAndBeeps) {
  const FilmOutcome outcome = Run(FilmMode::Delete, "/maps/A.PUD");
  EXPECT_TRUE(outcome.beep);
  EXPECT_EQ(outcome.warning, "");
  EXPECT_FALSE(fs_.FileExists("/maps/A.PUD"));
  EXPECT_EQ(outcome.reselectPath, "/maps/A.PUD");  // gone: the browser takes its neighbour
}

TEST_F(FilmOperationsTest, DeleteOfAReadOnlyFileIsRefused) {
  fs_.Find("/maps/A.PUD")->attributes = attr::kReadOnly | attr::kArchive;
  const auto before = State();
  const FilmOutcome outcome = Run(FilmMode::Delete, "/maps/A.PUD");
  EXPECT_FALSE(outcome.beep);
  EXPECT_EQ(outcome.warning, "Could not DELETE A.PUD");
  EXPECT_EQ(State(), before);
}

// A plain copy takes the typed text from the source's own directory, or as it stands.
TEST_F(FilmOperationsTest, PlainCopyResolvesTheTypedPathFromTheSourceDirectory) {
  const struct {
    const char* typed;
    const char* made;
  } cases[] = {
      {"A.bak", "/maps/A.bak"},
      {"../backup/COPY.PUD", "/backup/COPY.PUD"},
      {"/backup/ABS.PUD", "/backup/ABS.PUD"},
  };
  for (const auto& c : cases) {
    const FilmOutcome outcome = Run(FilmMode::Copy, "/maps/A.PUD", Typed(c.typed));
    EXPECT_TRUE(outcome.beep) << c.typed;
    ASSERT_NE(fs_.Find(c.made), nullptr) << c.typed;
    EXPECT_EQ(fs_.Find(c.made)->bytes, fs_.Find("/maps/A.PUD")->bytes) << c.typed;
    EXPECT_EQ(outcome.reselectPath, "/maps/A.PUD");
  }
}

// None of these may make or change a file; the warning names the text as typed.
TEST_F(FilmOperationsTest, PlainCopyRefusalsChangeNothing) {
  // 300 bytes exceed the usual limit of 255 for one name, and 8 + 5000 bytes the usual 4096 for a
  // path. The other texts stand for an existing file, the source itself, no name, and names of
  // directories.
  const std::string tooLongName(300, 'x');
  const std::string tooLongPath = "/backup/" + std::string(5000, 'y');
  const char* typed[] = {"B.PUD", "A.PUD", "", "../backup/", "..", "/backup/.", tooLongName.c_str(),
                         tooLongPath.c_str()};
  const auto before = State();
  for (const char* text : typed) {
    const FilmOutcome outcome = Run(FilmMode::Copy, "/maps/A.PUD", Typed(text));
    EXPECT_FALSE(outcome.beep) << text;
    EXPECT_EQ(outcome.warning, std::string("Could not COPY  A.PUD  to  ") + text);
    EXPECT_EQ(State(), before) << text;
  }
}

// The chosen directory joined with the name, /maps and A.PUD, is the source again. The extended
// warning spells out both paths in full, where the plain one gives bare names.
TEST_F(FilmOperationsTest, ExtendedCopyOntoItselfNamesThePathTwice) {
  const auto before = State();
  const FilmOutcome outcome = RunExtended(FilmMode::Copy, "/maps/A.PUD", InDirectory("/maps", "A.PUD"));
  EXPECT_EQ(outcome.warning, "Could not COPY \r\r/maps/A.PUD\r\rto /maps/A.PUD");
  EXPECT_EQ(State(), before);
}

// Joining "/" and "R.PUD" must give /R.PUD; a separator added regardless would make //R.PUD.
TEST_F(FilmOperationsTest, ExtendedCopyIntoTheRootJoinsWithOneSeparator) {
  fs_.AddFile("/maps/R.PUD", Bytes(10, 3));
  const FilmOutcome outcome = RunExtended(FilmMode::Copy, "/maps/R.PUD", InDirectory("/", "R.PUD"));
  EXPECT_TRUE(outcome.beep);
  EXPECT_TRUE(fs_.FileExists("/R.PUD"));
}

// Only 100 bytes are free for the 300 of the copy. A move starts with the same copy, so it stops
// at step C, and its source must not be deleted.
TEST_F(FilmOperationsTest, CopyOntoAFullDiskLeavesNothingBehind) {
  fs_.FillDiskAfter(600);  // 500 bytes in use; a copy of 300 does not fit
  const auto before = State();
  EXPECT_EQ(Run(FilmMode::Copy, "/maps/A.PUD", Typed("A.bak")).warning, "Could not COPY  A.PUD  to  A.bak");
  const FilmOutcome moved = Run(FilmMode::Move, "/maps/A.PUD", InDirectory("/backup"));
  EXPECT_EQ(moved.warning, "Could not MOVE ->C  A.PUD\r\rfrom /maps\r\rto /backup");
  EXPECT_EQ(State(), before);
}

TEST_F(FilmOperationsTest, CopyAndMoveOfAFileLockedByAnotherProgramChangeNothing) {
  fs_.Find("/maps/A.PUD")->lockedByAnotherProgram = true;
  const auto before = State();
  EXPECT_FALSE(Run(FilmMode::Copy, "/maps/A.PUD", Typed("A.bak")).beep);
  EXPECT_EQ(Run(FilmMode::Move, "/maps/A.PUD", InDirectory("/backup")).warning,
            "Could not MOVE ->C  A.PUD\r\rfrom /maps\r\rto /backup");
  EXPECT_EQ(State(), before);
}

// The whole state cannot be compared here, as the source goes away during the move. What counts is
// that no empty or partial target appears under its name.
TEST_F(FilmOperationsTest, AMoveWhoseSourceVanishesMakesNoTarget) {
  fs_.Find("/maps/A.PUD")->vanishesOnOpen = true;
  const FilmOutcome outcome = Run(FilmMode::Move, "/maps/A.PUD", InDirectory("/backup"));
  EXPECT_EQ(outcome.warning, "Could not MOVE ->C  A.PUD\r\rfrom /maps\r\rto /backup");
  EXPECT_FALSE(fs_.FileExists("/backup/A.PUD"));
}

TEST_F(FilmOperationsTest, RenameKeepsTheFileInItsDirectoryAndReselectsTheNewName) {
  const auto bytes = fs_.Find("/maps/A.PUD")->bytes;
  const FilmOutcome outcome = Run(FilmMode::Rename, "/maps/A.PUD", Typed("NEW.PUD"));
  EXPECT_TRUE(outcome.beep);
  EXPECT_EQ(outcome.reselectPath, "/maps/NEW.PUD");
  EXPECT_FALSE(fs_.FileExists("/maps/A.PUD"));
  EXPECT_EQ(fs_.Find("/maps/NEW.PUD")->bytes, bytes);
}

// An existing name, no name, and texts that are no bare name: the file stays, unreplaced.
TEST_F(FilmOperationsTest, RenameRefusalsChangeNothing) {
  // With /maps/sub and /backup in place, the texts with a slash lead to possible targets. The
  // refusal therefore has to come from the rule that a new name is a bare one, not from a missing
  // folder.
  fs_.AddDirectory("/maps/sub");
  const char* names[] = {"B.PUD", "", ".", "..", "sub/X.PUD", "../backup/X.PUD", "/backup/X.PUD"};
  const auto before = State();
  for (const char* name : names) {
    const FilmOutcome outcome = Run(FilmMode::Rename, "/maps/A.PUD", Typed(name));
    EXPECT_FALSE(outcome.beep) << name;
    EXPECT_EQ(outcome.warning, std::string("Could not RENAME  A.PUD\ron \"") + name + "\"");
    EXPECT_EQ(outcome.reselectPath, "/maps/A.PUD") << name;
    EXPECT_EQ(State(), before) << name;
  }
}

TEST_F(FilmOperationsTest, MoveCopiesThenDeletesKeepingBytesAndAttributes) {
  fs_.Find("/maps/A.PUD")->attributes = attr::kHidden | attr::kSystem | attr::kArchive;
  const FileState moved{fs_.Find("/maps/A.PUD")->bytes, fs_.Find("/maps/A.PUD")->attributes};
  const FilmOutcome outcome = Run(FilmMode::Move, "/maps/A.PUD", InDirectory("/backup"));
  EXPECT_TRUE(outcome.beep);
  EXPECT_EQ(outcome.warning, "");
  EXPECT_FALSE(fs_.FileExists("/maps/A.PUD"));
  ASSERT_NE(fs_.Find("/backup/A.PUD"), nullptr);
  EXPECT_EQ((FileState{fs_.Find("/backup/A.PUD")->bytes, fs_.Find("/backup/A.PUD")->attributes}), moved);
}

// Source and target are both /maps/A.PUD. The copy step has to fail here, since going on to the
// delete step would remove the only copy.
TEST_F(FilmOperationsTest, MoveWithoutChangingTheDirectoryTargetsTheFileItself) {
  const auto before = State();
  const FilmOutcome outcome = Run(FilmMode::Move, "/maps/A.PUD", InDirectory("/maps"));
  EXPECT_EQ(outcome.warning, "Could not MOVE ->C  A.PUD\r\rfrom /maps\r\rto /maps");
  EXPECT_EQ(State(), before);
}

// The copy stands; the source that cannot be deleted stays too.
TEST_F(FilmOperationsTest, MoveOfAReadOnlyFileLeavesItAtBothPlaces) {
  fs_.Find("/maps/A.PUD")->attributes = attr::kReadOnly | attr::kArchive;
  const FilmOutcome outcome = Run(FilmMode::Move, "/maps/A.PUD", InDirectory("/backup"));
  EXPECT_FALSE(outcome.beep);
  EXPECT_EQ(outcome.warning, "Could not MOVE ->D  A.PUD\r\rfrom /maps\r\rto /backup");
  EXPECT_EQ(outcome.reselectPath, "/maps/A.PUD");
  EXPECT_EQ(fs_.Find("/backup/A.PUD")->bytes, fs_.Find("/maps/A.PUD")->bytes);
}

TEST_F(FilmOperationsTest, ExtendedMoveGivesTheTypedNameAndReportsEitherStep) {
  // The runs build on each other. This one makes C.PUD, so the next move meets an existing target;
  // the third has no name at all; only the fourth gets past its copy, to D.PUD, and then fails to
  // delete the read-only source.
  EXPECT_TRUE(RunExtended(FilmMode::Move, "/maps/A.PUD", InDirectory("/backup", "C.PUD")).beep);
  EXPECT_TRUE(fs_.FileExists("/backup/C.PUD"));
  EXPECT_FALSE(fs_.FileExists("/maps/A.PUD"));

  EXPECT_EQ(RunExtended(FilmMode::Move, "/maps/B.PUD", InDirectory("/backup", "C.PUD")).warning,
            "Could not MOVE ->C  \r\r/maps/B.PUD\r\rto /backup/C.PUD");
  EXPECT_EQ(RunExtended(FilmMode::Move, "/maps/B.PUD", InDirectory("/backup", "")).warning,
            "Could not MOVE ->C  \r\r/maps/B.PUD\r\rto /backup/");
  fs_.Find("/maps/B.PUD")->attributes = attr::kReadOnly;
  EXPECT_EQ(RunExtended(FilmMode::Move, "/maps/B.PUD", InDirectory("/backup", "D.PUD")).warning,
            "Could not MOVE  ->D  \r\r/maps/B.PUD\r\rto /backup/D.PUD");
}

// Unticking Read Only clears that bit alone; there is never a beep or a warning.
TEST_F(FilmOperationsTest, AttributesChangeTheTickedBitsAndKeepTheRest) {
  fs_.Find("/maps/A.PUD")->attributes = attr::kReadOnly | attr::kHidden | attr::kArchive;
  // The ticks given are hidden and archive, so of the file's three bits only read-only goes. The
  // last field names B.PUD to show that this mode reselects what the browser has selected, not the
  // file it changed.
  const FilmOutcome outcome =
      Run(FilmMode::Attributes, "/maps/A.PUD", {"", "", attr::kHidden | attr::kArchive, "/maps/B.PUD"});
  EXPECT_FALSE(outcome.beep);
  EXPECT_EQ(outcome.warning, "");
  EXPECT_EQ(outcome.reselectPath, "/maps/B.PUD");  // the browser's selection
  EXPECT_EQ(fs_.Find("/maps/A.PUD")->attributes, attr::kHidden | attr::kArchive);
  EXPECT_EQ(request_.FileAttrs, attr::kHidden | attr::kArchive);
}

// Sets the word by hand instead of through Run(), which would read it from the file. The archive
// tick is off and the read-only tick on, so those two bits change, while the directory bit, which
// has no tick in the dialog, is carried over.
TEST_F(FilmOperationsTest, AttributesOfTheDirectoryBitAreWrittenBackAsRead) {
  RecordRequest(request_, FilmMode::Attributes, "/maps/A.PUD");
  request_.FileAttrs = attr::kDirectory | attr::kArchive;
  CarryOut(request_, {"", "", attr::kReadOnly, ""}, fs_);
  EXPECT_EQ(request_.FileAttrs, attr::kDirectory | attr::kReadOnly);
}

// Neither a word that could not be read nor an unchanged one is written: the file keeps
// what another program gave it meanwhile.
TEST_F(FilmOperationsTest, AttributesWriteNothingUnreadOrUnchanged) {
  RecordRequest(request_, FilmMode::Attributes, "/maps/A.PUD");
  request_.FileAttrs = attr::kInvalid;
  // The file gets another word than the request and the ticks, so a write of either would show.
  fs_.Find("/maps/A.PUD")->attributes = attr::kSystem;
  CarryOut(request_, {"", "", attr::kReadOnly, ""}, fs_);
  EXPECT_EQ(fs_.Find("/maps/A.PUD")->attributes, attr::kSystem);
  EXPECT_EQ(request_.FileAttrs, attr::kInvalid);

  // Request and ticks now agree on archive while the file says system: the comparison is with the
  // word read at the opening, not with the file as it is now.
  request_.FileAttrs = attr::kArchive;
  CarryOut(request_, {"", "", attr::kArchive, ""}, fs_);
  EXPECT_EQ(fs_.Find("/maps/A.PUD")->attributes, attr::kSystem);
}

TEST_F(FilmOperationsTest, AFailedAttributeChangePassesInSilence) {
  fs_.Find("/maps/A.PUD")->attributeChangeFails = true;
  const FilmOutcome outcome = Run(FilmMode::Attributes, "/maps/A.PUD", {"", "", attr::kReadOnly, "/maps/A.PUD"});
  EXPECT_FALSE(outcome.beep);
  EXPECT_EQ(outcome.warning, "");
  EXPECT_EQ(fs_.Find("/maps/A.PUD")->attributes, attr::kArchive);
}

TEST(FilmRequestTest, EachModeRecordsItsFlagAloneAndItsSourceDirectory) {
  FilmRequest request;
  // Set beforehand to show that recording a request clears it.
  request.ExtendedTarget = true;
  RecordRequest(request, FilmMode::Move, "/maps/A.PUD");
  EXPECT_TRUE(request.MoveRequested);
  EXPECT_FALSE(request.ExtendedTarget);
  EXPECT_EQ(request.SourceDir, "/maps");
  EXPECT_EQ(request.SourceName, "A.PUD");

  RecordRequest(request, FilmMode::Delete, "/other/B.PUD");
  EXPECT_EQ(request.SourceDir, "/maps");  // the delete mode leaves it
  EXPECT_TRUE(request.DeleteRequested);
  EXPECT_FALSE(request.MoveRequested);

  // A file in the root has "/" as its directory, not an empty text.
  RecordRequest(request, FilmMode::Rename, "/B.PUD");
  EXPECT_EQ(request.SourceDir, "/");
  RecordRequest(request, FilmMode::Move, "/B.PUD");
  EXPECT_EQ(request.SourceDir, "/");
  // Each flag adds 0 or 1. The request has been through delete and rename by now, and a flag left
  // by either would bring the sum above 1.
  const int flags = request.DeleteRequested + request.CopyRequested + request.MoveRequested +
                    request.RenameRequested + request.AttribRequested;
  EXPECT_EQ(flags, 1);
}

}  // namespace
}  // namespace tarvik::ui
