// Seeded random sequences of file operations on a few names in two folders on two file
// systems, with faults injected at random calls: a full disk, a failing device, a refused
// permission, a rename across devices, a file that another program removes or makes
// between two calls. After every step the files a user sees are exactly what the outcome
// reported (a success done completely, a failure with nothing changed, a move whose delete
// failed with both files), no byte is lost and no partial file has a user's name.
//
// TARVIK_SEQUENCES and TARVIK_FIRST_SEED choose other seeds for long runs
// (scripts/crash-run.sh); a seed that once failed joins kKeptSeeds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/native_path.h"
#include "film_steps.h"
#include "platform/file_attributes.h"
#include "platform/memory_file_system.h"

namespace tarvik::test {
namespace {

using platform::DirectoryOf;

namespace attr = platform::attr;
using ui::FilmMode;

constexpr int kStepsPerSequence = 24;
constexpr std::uint32_t kChangeableBits = attr::kReadOnly | attr::kHidden | attr::kSystem | attr::kArchive;

/// Seeds whose sequences once found a fault, run every time. 195: a source that another
/// program removed and remade while it was copied.
constexpr std::uint32_t kKeptSeeds[] = {195};

const std::vector<std::string> kFolders = {"/maps", "/stick"};
const std::vector<std::string> kNames = {"A.PUD", "B.PUD", "C.SAV", "D.PUD"};

unsigned EnvironmentNumber(const char* name, unsigned fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : fallback;
}

struct Tally {
  unsigned steps = 0;
  unsigned faults = 0;
  unsigned successes = 0;
};

/// One sequence: the fake, the model of what the user should see, the random source.
class Sequence {
 public:
  explicit Sequence(std::uint32_t seed) : random_(seed), faultChance_(Uniform(0, 15) / 100.0) {
    fs_.copyPieceBytes = 1 + Uniform(0, 3000);
    fs_.MountOtherFileSystem("/stick");
    for (const std::string& folder : kFolders)
      for (const std::string& name : kNames)
        if (Uniform(0, 1) == 1) Make(folder + "/" + name);
    fs_.beforeEachCall = [this](std::string_view call) { return MaybeFault(call); };
  }

  /// Runs the steps, checking after each; stops at the first that breaks the rules.
  void Run(Tally& tally) {
    for (int i = 0; i < kStepsPerSequence; ++i) {
      const FilmStep step = RandomStep();
      SCOPED_TRACE(testing::Message() << "step " << i << ": " << step);
      stepSource_ = step.source;
      const FileContent* found = Lookup(step.source);
      source_ = found ? std::optional(*found) : std::nullopt;
      const std::size_t leftoversBefore = LeftoversOf(fs_).size();
      cleanupFailed_ = false;

      const ui::FilmOutcome outcome = CarryOutStep(step, fs_);
      ++tally.steps;
      tally.successes += outcome.beep ? 1 : 0;
      Expect(step, outcome);

      const UserFiles seen = UserFilesOf(fs_);
      if (step.mode == FilmMode::Attributes) AcceptAttributeChange(step, seen);
      ASSERT_EQ(seen, model_) << "the files differ from what the outcome reported";
      if (!cleanupFailed_) {
        ASSERT_EQ(LeftoversOf(fs_).size(), leftoversBefore) << "a temporary file stayed";
      }
    }
    tally.faults += faults_;
  }

 private:
  unsigned Uniform(unsigned low, unsigned high) { return std::uniform_int_distribution<unsigned>(low, high)(random_); }
  template <typename T>
  const T& Pick(const std::vector<T>& items) { return items[Uniform(0, static_cast<unsigned>(items.size() - 1))]; }

  void Make(const std::string& path) {
    const std::uint32_t attributes = Uniform(0, 15) & kChangeableBits;
    platform::MemoryFileSystem::File& file = fs_.AddFile(path, SeededBytes(Uniform(0, 9000), ++made_ * 7919));
    file.attributes = attributes;
    model_[path] = {file.bytes, attributes};
  }

  const FileContent* Lookup(const std::string& path) const {
    const auto found = model_.find(path);
    return found == model_.end() ? nullptr : &found->second;
  }

  std::string RandomPath() { return Pick(kFolders) + "/" + Pick(kNames); }

  FilmStep RandomStep() {
    FilmStep step;
    step.mode = static_cast<FilmMode>(Uniform(0, 4));
    // Mostly an existing file, sometimes one that is not there.
    step.source = model_.empty() || Uniform(0, 9) == 0 ? RandomPath() : std::next(model_.begin(), Uniform(0, static_cast<unsigned>(model_.size() - 1)))->first;
    step.target = step.mode == FilmMode::Rename ? DirectoryOf(step.source) + Pick(kNames) : RandomPath();
    step.ticked = Uniform(0, 15) & kChangeableBits;
    return step;
  }

  /// Now and then a call fails, or another program removes or makes a file before it.
  int MaybeFault(std::string_view call) {
    if (std::uniform_real_distribution<double>(0, 1)(random_) >= faultChance_) return 0;
    ++faults_;
    switch (Uniform(0, 5)) {
      case 0: break;
      case 1: {
        if (model_.empty()) return 0;
        const std::string gone = std::next(model_.begin(), Uniform(0, static_cast<unsigned>(model_.size() - 1)))->first;
        fs_.Vanish(gone);
        model_.erase(gone);
        return 0;
      }
      case 2: {
        // Not at the step's source: which of two files an open found would be guesswork.
        const std::string path = RandomPath();
        if (fs_.Find(path) == nullptr && path != stepSource_) Make(path);
        return 0;
      }
      default: break;
    }
    if (call == "unlink") cleanupFailed_ = true;
    const int errors[] = {ENOSPC, EIO, EACCES, EXDEV};
    return errors[Uniform(0, 3)];
  }

  /// Brings the model up to what the outcome reports.
  void Expect(const FilmStep& step, const ui::FilmOutcome& outcome) {
    const std::optional<FileContent>& source = source_;
    const bool copied = outcome.beep || outcome.warning.find("->D") != std::string::npos;
    switch (step.mode) {
      case FilmMode::Copy:
        if (outcome.beep) model_[step.target] = source.value();
        break;
      case FilmMode::Move:
        if (copied) model_[step.target] = source.value();
        if (outcome.beep) model_.erase(step.source);
        break;
      case FilmMode::Rename:
        if (outcome.beep) {
          model_.erase(step.source);
          model_[step.target] = source.value();
        }
        break;
      case FilmMode::Delete:
        if (outcome.beep) model_.erase(step.source);
        break;
      case FilmMode::Attributes: break;
    }
  }

  /// An attribute change reports nothing: the word is the old one or the asked one.
  void AcceptAttributeChange(const FilmStep& step, const UserFiles& seen) {
    const std::optional<FileContent>& source = source_;
    const auto now = seen.find(step.source);
    if (!source || now == seen.end() || !model_.contains(step.source)) return;
    const std::uint32_t word = now->second.attributes;
    EXPECT_TRUE(word == source->attributes || word == step.ticked)
        << "attributes 0x" << std::hex << word << ", neither the old 0x" << source->attributes << " nor the asked 0x"
        << step.ticked;
    model_[step.source].attributes = word;
  }

  std::mt19937 random_;
  double faultChance_;
  platform::MemoryFileSystem fs_;
  UserFiles model_;
  std::uint32_t made_ = 0;
  unsigned faults_ = 0;
  bool cleanupFailed_ = false;
  /// The running step's source path, and its content as the step found it.
  std::string stepSource_;
  std::optional<FileContent> source_;
};

void RunSeed(std::uint32_t seed, Tally& tally) {
  SCOPED_TRACE("seed " + std::to_string(seed));
  Sequence(seed).Run(tally);
}

TEST(RandomSequencesTest, KeptSeedsHoldTheRules) {
  Tally tally;
  for (const std::uint32_t seed : kKeptSeeds) {
    RunSeed(seed, tally);
    if (HasFatalFailure()) return;
  }
}

TEST(RandomSequencesTest, EverySeedHoldsTheRules) {
  const unsigned count = EnvironmentNumber("TARVIK_SEQUENCES", 300);
  const unsigned first = EnvironmentNumber("TARVIK_FIRST_SEED", 1);
  Tally tally;
  for (unsigned seed = first; seed < first + count; ++seed) {
    RunSeed(seed, tally);
    if (HasFatalFailure()) return;
  }
  std::printf("%u sequences, %u steps (%u succeeded), %u faults injected\n", count, tally.steps, tally.successes,
              tally.faults);
  EXPECT_GT(tally.faults, 0u);
  EXPECT_GT(tally.successes, 0u);
}

}  // namespace
}  // namespace tarvik::test
