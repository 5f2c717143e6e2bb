// The power goes in the middle of a file operation, after each of its calls in turn: what
// the machine finds when it comes back must be the state before, the state after, or, for
// a move (a copy, then a delete), the copy made and the source still there. Never a
// partial file under a name the user gave, never a file lost.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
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

struct Outcome {
  UserFiles files;
  std::vector<std::string> leftovers;
  bool cut = false;
};

/// The step on fresh folders, the power cut after `calls` calls (none when absent), and
/// what a restart finds.
Outcome RunCutShort(const FilmStep& step, std::optional<std::size_t> calls) {
  platform::MemoryFileSystem fs;
  MakeFolders(fs);
  if (calls) fs.CutPowerAfter(*calls);
  Outcome outcome;
  try {
    CarryOutStep(step, fs);
  } catch (const platform::MemoryFileSystem::PowerCut&) {
    outcome.cut = true;
  }
  fs.Restart();
  outcome.files = UserFilesOf(fs);
  outcome.leftovers = LeftoversOf(fs);
  return outcome;
}

/// What the user finds when the step is tried again after the restart.
UserFiles RetriedAfterCut(const FilmStep& step, std::size_t calls) {
  platform::MemoryFileSystem fs;
  MakeFolders(fs);
  fs.CutPowerAfter(calls);
  try {
    CarryOutStep(step, fs);
  } catch (const platform::MemoryFileSystem::PowerCut&) {
  }
  fs.Restart();
  CarryOutStep(step, fs);
  return UserFilesOf(fs);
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

class PowerCutTest : public testing::TestWithParam<CutCase> {};

TEST_P(PowerCutTest, ARestartFindsTheStateBeforeOrAfterAndNothingHalfMade) {
  const FilmStep& step = GetParam().step;
  const UserFiles before = RunCutShort(step, 0).files;
  const Outcome finished = RunCutShort(step, std::nullopt);
  ASSERT_FALSE(finished.cut);
  ASSERT_TRUE(finished.leftovers.empty()) << "a finished operation leaves no temporary file";

  // The one state between the two that a move may leave: its copy complete, its source
  // not yet deleted.
  UserFiles copiedNotDeleted = finished.files;
  if (step.mode == FilmMode::Move) copiedNotDeleted[step.source] = before.at(step.source);

  std::size_t calls = 0;
  for (;; ++calls) {
    SCOPED_TRACE("power cut after " + std::to_string(calls) + " calls");
    const Outcome cut = RunCutShort(step, calls);
    EXPECT_TRUE(cut.files == before || cut.files == finished.files || cut.files == copiedNotDeleted)
        << "found " << cut.files << "\nbefore " << before << "\nafter " << finished.files;
    // A leftover is no obstacle: the same request made again comes to the same end.
    if (cut.files == before) EXPECT_EQ(RetriedAfterCut(step, calls), finished.files);
    if (!cut.cut) break;
  }
  EXPECT_GT(calls, 0u);
}

INSTANTIATE_TEST_SUITE_P(EveryCall, PowerCutTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CutCase>& info) {
                           std::string name;
                           for (const char* c = info.param.what; *c != '\0'; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

}  // namespace
}  // namespace tarvik::test
