/*
 * Checks the text meant for people: the summary of one file, the printing of paths, the closing
 * tally and the progress line. Examinations are filled in by hand and the text is appended to
 * strings, so no map file is read and no terminal is needed. Whether a progress bar is wanted is
 * decided from plain values, which lets the test play both cases.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli/progress_bar.h"
#include "cli/summary_writer.h"
#include "cli/verdict_tally.h"

namespace tarvik::cli {
namespace {

using examine::Examination;
using testing::HasSubstr;

Examination ExaminedFile(std::string path, TReadResult result) {
  Examination e;
  e.path = std::move(path);
  e.result = result;
  return e;
}

TEST(Summary, CorruptedFileShowsTheReasonOfItsDamage) {
  Examination e = ExaminedFile("x.pud", TReadResult::CorruptedScenario);
  e.info.Damage = DamageReason::UnitSectionCutShort;
  std::string out;
  AppendSummary(e, out);
  EXPECT_THAT(out, HasSubstr("Verdict:     corrupted scenario (The unit section runs past the end of the file.)\n"));
}

TEST(Summary, DescriptionIsWindows1252AndPathIsTheSystemsBytes) {
  // The path is already UTF-8 and keeps C3 A9, while the description's single byte E9 is converted
  // to that pair. The escape character is spelt out as \x1b in both.
  Examination e = ExaminedFile("caf\xC3\xA9\x1b.pud", TReadResult::ValidScenario);
  e.info.Description = "Caf\xE9\x1b";
  std::string out;
  AppendSummary(e, out);
  EXPECT_THAT(out, HasSubstr("caf\xC3\xA9\\x1b.pud\n"));
  EXPECT_THAT(out, HasSubstr("Description: Caf\xC3\xA9\\x1b\n"));
}

struct PathCase {
  const char* name;
  std::string path;
  std::string printed;
};

class PrintablePathTest : public testing::TestWithParam<PathCase> {};

TEST_P(PrintablePathTest, EscapesWhatATerminalShouldNotSee) {
  EXPECT_EQ(PrintablePath(GetParam().path), GetParam().printed);
}

// C2 9B is valid UTF-8 for a control character, so both of its bytes are spelt out. Its literal is
// split because the following b would otherwise be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintablePathTest,
    testing::Values(PathCase{"Utf8", "maps/\xC3\xA9t\xC3\xA9.pud", "maps/\xC3\xA9t\xC3\xA9.pud"},
                    PathCase{"Latin1Byte", "caf\xE9.pud", "caf\\xe9.pud"},
                    PathCase{"Escape", "a\x1b[2Jb", "a\\x1b[2Jb"},
                    PathCase{"C1Control", "a\xC2\x9B" "b", "a\\xc2\\x9bb"},
                    PathCase{"Delete", "a\x7f", "a\\x7f"}),
    [](const auto& info) { return info.param.name; });

TEST(ClosingSummary, ListsTheVerdictsThatOccurredInAFixedOrder) {
  VerdictTally tally;
  // Added out of order on purpose: the expected lines follow a fixed order, and verdicts that did
  // not occur are left out.
  for (TReadResult verdict : {TReadResult::NotWarcraftFile, TReadResult::ValidScenario,
                              TReadResult::ValidScenario, TReadResult::CorruptedSavegame})
    tally.Add(ExaminedFile("f", verdict));
  Examination failed;
  failed.readError = "Input/output error";
  tally.Add(failed);
  std::string out;
  AppendTallyText(tally, out);
  EXPECT_EQ(out,
            "5 files examined\n"
            "  valid scenario:        2\n"
            "  corrupted savegame:    1\n"
            "  no Warcraft II file:   1\n"
            "  read error:            1\n");
}

struct ProgressCase {
  int done, total;
  std::string line;
};

class ProgressLineTest : public testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressLineTest, FillsCellsInProportion) {
  EXPECT_EQ(ProgressLine(GetParam().done, GetParam().total, 10), GetParam().line);
}

// Cells and percentages round down: 20 of 80 fills 2.5 cells, shown as 2, and 79 of 80 is 98.75%,
// shown as 98% with 9 cells. The bar is thus full only when the work is done.
INSTANTIATE_TEST_SUITE_P(Cases, ProgressLineTest,
                         testing::Values(ProgressCase{0, 80, "[----------]   0% 0/80 files"},
                                         ProgressCase{20, 80, "[##--------]  25% 20/80 files"},
                                         ProgressCase{79, 80, "[#########-]  98% 79/80 files"},
                                         ProgressCase{80, 80, "[##########] 100% 80/80 files"}));

TEST(ProgressBar, OnlyOnATerminalAndForManyFiles) {
  // The minimum itself is enough; one file fewer is not.
  EXPECT_TRUE(WantsProgressBar(true, kProgressBarMinimumFiles));
  EXPECT_FALSE(WantsProgressBar(true, kProgressBarMinimumFiles - 1));
  EXPECT_FALSE(WantsProgressBar(false, 100000));
}

}  // namespace
}  // namespace tarvik::cli
