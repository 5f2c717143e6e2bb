// The power goes, or the file manager is killed, in the middle of a file operation, after
// each of its calls in turn: what the machine finds when it comes back must be the state
// before, the state after, or, for a move (a copy, then a delete), the copy made and the
// source still there. Never a partial file under a name the user gave, never a file lost,
// no temporary file left once the operation is made again; and an operation that finished
// is on the device. On a file system that makes anonymous files, as ext4 and tmpfs do, no
// temporary file is left at all.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "film_steps.h"
#include "platform/file_attributes.h"
#include "platform/memory_file_system.h"

namespace tarvik::test {
namespace {

namespace attr = platform::attr;
using ui::FilmMode;

/// Two folders on the main file system, one on another; a map large enough to take
/// several calls to copy.
void MakeFolders(platform::MemoryFileSystem& fs) {
  fs.copyPieceBytes = 4096;
  fs.AddFile("/maps/A.PUD", SeededBytes(10'000, 1)).attributes = attr::kHidden | attr::kArchive;
  fs.AddFile("/maps/B.PUD", SeededBytes(3'000, 2));
  fs.AddFile("/maps/EMPTY.PUD").attributes = attr::kSystem;
  fs.AddDirectory("/backup");
  fs.MountOtherFileSystem("/stick");
}

/// How an operation is cut short, and on what kind of file system.
struct Machine {
  bool powerCut = true;  ///< false: the program is killed, the machine runs on
  bool anonymousFiles = true;
};

struct Outcome {
  UserFiles files;
  /// The files just before the restart: what the operation reported.
  UserFiles filesBeforeRestart;
  std::vector<std::string> leftovers;
  bool cut = false;
};

/// Fresh folders on the machine, cut short after `calls` calls (never when absent).
void Prepare(platform::MemoryFileSystem& fs, const Machine& machine, std::optional<std::size_t> calls) {
  MakeFolders(fs);
  fs.makesAnonymousFiles = machine.anonymousFiles;
  if (calls) machine.powerCut ? fs.CutPowerAfter(*calls) : fs.KillAfter(*calls);
}

/// Carries the step out until it is cut short; true when it was.
bool CarryOutUntilCut(const FilmStep& step, platform::MemoryFileSystem& fs) {
  try {
    CarryOutStep(step, fs);
  } catch (const platform::MemoryFileSystem::PowerCut&) {
    return true;
  } catch (const platform::MemoryFileSystem::Killed&) {
    return true;
  }
  return false;
}

/// The step cut short, and what the machine holds afterwards: a power cut (after the last
/// call, when nothing cut the step short) and a restart, or the kill alone.
Outcome RunCutShort(const FilmStep& step, const Machine& machine, std::optional<std::size_t> calls) {
  platform::MemoryFileSystem fs;
  Prepare(fs, machine, calls);
  Outcome outcome;
  outcome.cut = CarryOutUntilCut(step, fs);
  outcome.filesBeforeRestart = UserFilesOf(fs);
  if (machine.powerCut) fs.Restart();
  outcome.files = UserFilesOf(fs);
  outcome.leftovers = LeftoversOf(fs);
  return outcome;
}

/// What the user finds when the step is made again after the cut.
Outcome RetriedAfterCut(const FilmStep& step, const Machine& machine, std::size_t calls) {
  platform::MemoryFileSystem fs;
  Prepare(fs, machine, calls);
  CarryOutUntilCut(step, fs);
  if (machine.powerCut) fs.Restart();
  CarryOutStep(step, fs);
  return {UserFilesOf(fs), {}, LeftoversOf(fs)};
}

struct CutCase {
  const char* what;
  FilmStep step;
};

const CutCase kCases[] = {
    {"copy beside the source", {FilmMode::Copy, "/maps/A.PUD", "/maps/A.BAK"}},
    {"copy to another file system", {FilmMode::Copy, "/maps/A.PUD", "/stick/A.PUD"}},
    {"copy of an empty file", {FilmMode::Copy, "/maps/EMPTY.PUD", "/backup/EMPTY.PUD"}},
    {"copy onto an existing file", {FilmMode::Copy, "/maps/A.PUD", "/maps/B.PUD"}},
    {"move to another folder", {FilmMode::Move, "/maps/A.PUD", "/backup/A.PUD"}},
    {"move to another file system", {FilmMode::Move, "/maps/A.PUD", "/stick/NEW.PUD"}},
    {"rename", {FilmMode::Rename, "/maps/A.PUD", "/maps/C.PUD"}},
    {"delete", {FilmMode::Delete, "/maps/A.PUD", ""}},
    {"attribute change", {FilmMode::Attributes, "/maps/A.PUD", "", attr::kReadOnly | attr::kSystem}},
};

void PrintTo(const CutCase& cutCase, std::ostream* out) { *out << cutCase.what << ": " << cutCase.step; }

const Machine kMachines[] = {
    {.powerCut = true, .anonymousFiles = true},
    {.powerCut = true, .anonymousFiles = false},
    {.powerCut = false, .anonymousFiles = true},
    {.powerCut = false, .anonymousFiles = false},
};

void PrintTo(const Machine& machine, std::ostream* out) {
  *out << (machine.powerCut ? "power cut" : "killed") << (machine.anonymousFiles ? ", anonymous files" : ", temporary names");
}

class PowerCutTest : public testing::TestWithParam<std::tuple<CutCase, Machine>> {};

TEST_P(PowerCutTest, ARestartFindsTheStateBeforeOrAfterAndNothingHalfMade) {
  const FilmStep& step = std::get<0>(GetParam()).step;
  const Machine& machine = std::get<1>(GetParam());
  const UserFiles before = RunCutShort(step, machine, 0).files;
  const Outcome finished = RunCutShort(step, machine, std::nullopt);
  ASSERT_FALSE(finished.cut);
  ASSERT_TRUE(finished.leftovers.empty()) << "a finished operation leaves no temporary file";
  EXPECT_EQ(finished.files, finished.filesBeforeRestart) << "a finished operation is on the device";

  // The one state between the two that a move may leave: its copy complete, its source
  // not yet deleted.
  UserFiles copiedNotDeleted = finished.files;
  if (step.mode == FilmMode::Move) copiedNotDeleted[step.source] = before.at(step.source);

  std::size_t calls = 0;
  for (;; ++calls) {
    SCOPED_TRACE("power cut after " + std::to_string(calls) + " calls");
    const Outcome cut = RunCutShort(step, machine, calls);
    EXPECT_TRUE(cut.files == before || cut.files == finished.files || cut.files == copiedNotDeleted)
        << "found " << cut.files << "\nbefore " << before << "\nafter " << finished.files;
    // A temporary file stays only where the file system makes no anonymous files, and only
    // of a copy that never took its name.
    if (machine.anonymousFiles || cut.files != before) {
      EXPECT_EQ(cut.leftovers, std::vector<std::string>{});
    }
    if (cut.cut && cut.files == before) {
      // A leftover is no obstacle: the same request made again comes to the same end, and
      // clears it away.
      const Outcome retried = RetriedAfterCut(step, machine, calls);
      EXPECT_EQ(retried.files, finished.files);
      EXPECT_EQ(retried.leftovers, std::vector<std::string>{}) << "the next copy clears a killed one's file";
    }
    if (!cut.cut) break;
  }
  EXPECT_GT(calls, 0u);
}

INSTANTIATE_TEST_SUITE_P(EveryCall, PowerCutTest, testing::Combine(testing::ValuesIn(kCases), testing::ValuesIn(kMachines)),
                         [](const testing::TestParamInfo<std::tuple<CutCase, Machine>>& info) {
                           const CutCase& cutCase = std::get<0>(info.param);
                           const Machine& machine = std::get<1>(info.param);
                           std::string name;
                           for (const char* c = cutCase.what; *c != '\0'; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           name += machine.powerCut ? "_PowerCut" : "_Killed";
                           return name + (machine.anonymousFiles ? "_AnonymousFiles" : "_TemporaryNames");
                         });

}  // namespace
}  // namespace tarvik::test
