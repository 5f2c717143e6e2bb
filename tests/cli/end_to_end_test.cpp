// tarvik-info as scripts see it: output streams, exit status, the closing summary and the
// walk of folders. The JSON output is checked with a real parser in json_output_test.py.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "run_program.h"
#include "samples/map_builder.h"
#include "support/test_files.h"
#include "support/unopenable_files.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;
using samples::SavegameBuilder;
using samples::ScenarioBuilder;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// Each test runs against its own folder holding one file of each kind that can be opened: valid
// scenario, corrupted scenario, savegame and foreign file. GoogleTest builds a fresh fixture for
// each test, so a test may add files without touching another. The recursive trace test lists the
// whole folder, so a file added in SetUp with a map's extension changes its expected list too.
class TarvikInfoTest : public testing::Test {
 protected:
  void SetUp() override {
    valid = folder.Write("valid.pud", ScenarioBuilder(32, 1).Description("Valid").Build());
    // Version 18 is what makes this scenario corrupted; the summary test expects the matching
    // reason, that the version is neither 1.1 nor 1.3.
    damaged = folder.Write("damaged.pud", ScenarioBuilder().Version(18).Build());
    savegame = folder.Write("game.sav", SavegameBuilder(64, 2).Build());
    // The name ends in .sav but the bytes are all 'x', so the expected verdict "no Warcraft II
    // file" can only come from the content.
    foreign = folder.Write("foreign.sav", std::vector<std::byte>(7000, std::byte{'x'}));
  }

  test::ProgramRun Run(const std::vector<std::string>& arguments) {
    return test::RunProgram(TARVIK_INFO_PROGRAM, arguments);
  }

  /// Runs tarvik-info as the user "nobody" when the tests run as root.
  test::ProgramRun RunAsOrdinaryUser(std::vector<std::string> arguments) {
    if (::geteuid() != 0) return Run(arguments);
    // setpriv takes its own options first, then the program, then that program's arguments, so all
    // four go in front. It wants to be told what becomes of the supplementary groups when the
    // group changes; clearing them keeps root's groups from still granting access.
    arguments.insert(arguments.begin(), {"--reuid=nobody", "--regid=nogroup", "--clear-groups", TARVIK_INFO_PROGRAM});
    return test::RunProgram("/usr/bin/setpriv", arguments);
  }

  test::TempDir folder;
  std::string valid, damaged, savegame, foreign;
};

TEST_F(TarvikInfoTest, DamagedAndForeignFilesAreExaminedSuccessfully) {
  const auto run = Run({valid, damaged, savegame, foreign});
  // A corrupted or foreign file is a result, not a failure: the status stays 0 as long as each
  // file could be opened and examined.
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
}

TEST_F(TarvikInfoTest, FileThatCannotBeOpenedGivesStatusOneAfterTheOthers) {
  // The missing file comes first, so the verdict on the valid one shows that the run went on after
  // the failure.
  const auto run = Run({folder.File("missing.pud"), valid});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_THAT(run.out, HasSubstr("cannot be opened"));
  EXPECT_THAT(run.out, HasSubstr("valid scenario"));
}

// Real files that cannot be opened, each with the system's reason in the summary and in
// JSON; the trace keeps its format. Run as the ordinary user "nobody" where the tests run
// as root, for whom no file is unreadable.
TEST_F(TarvikInfoTest, FileThatCannotBeOpenedGivesTheSystemsReason) {
  const test::UnopenableFiles files(folder);
  for (const auto& [path, reason] : files.Cases()) {
    SCOPED_TRACE(path);
    const auto summary = RunAsOrdinaryUser({path});
    EXPECT_EQ(summary.exitStatus, 1);
    // The closing bracket and line end are part of the match, so nothing may follow the reason on
    // its line.
    EXPECT_THAT(summary.out, HasSubstr(std::string("Verdict:     cannot be opened (") + reason + ")\n"));
    const auto json = RunAsOrdinaryUser({"--json", path});
    EXPECT_THAT(json.out, HasSubstr(std::string(R"("verdict":"CannotOpen","error":null,"open_error":")") + reason + "\","));
    const auto trace = RunAsOrdinaryUser({"--trace", path});
    // A trace has no place for the system's reason; only the summary and the JSON carry it.
    EXPECT_THAT(trace.out, Not(HasSubstr(reason)));
  }
}

TEST_F(TarvikInfoTest, FolderWithoutRecursionCannotBeOpenedAndGetsAHint) {
  const auto run = Run({folder.Path().string()});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_THAT(run.out, HasSubstr("cannot be opened"));
  EXPECT_THAT(run.err, HasSubstr("is a folder; --recursive examines the maps in it"));
}

TEST_F(TarvikInfoTest, CommandLineNotUnderstoodGivesStatusTwoAndUsageOnStandardError) {
  // An unknown option, no arguments at all, and two output formats that exclude each other. The
  // valid file in the first and last case must leave no verdict on standard output.
  for (const auto& arguments : std::vector<std::vector<std::string>>{{"--bogus", valid}, {}, {"--trace", "--json", valid}}) {
    const auto run = Run(arguments);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_THAT(run.err, HasSubstr("Usage: tarvik-info"));
  }
}

TEST_F(TarvikInfoTest, TraceOfSeveralFilesIsTheirTracesOneAfterAnother) {
  const auto both = Run({"--trace", valid, damaged});
  // Comparing with the two single runs joined catches any line added between or after the traces.
  EXPECT_EQ(both.out, Run({"--trace", valid}).out + Run({"--trace", damaged}).out)
      << "no closing summary inside a trace";
  EXPECT_EQ(both.err, "");
}

TEST_F(TarvikInfoTest, SummaryEndsWithTheCountsAfterTwoOrMoreFiles) {
  const auto two = Run({valid, damaged, foreign});
  // Only verdicts that occurred get a line: no savegame was passed, so none is listed, and 1 + 1 +
  // 1 makes the 3 files.
  EXPECT_THAT(two.out, EndsWith("\n3 files examined\n"
                                "  valid scenario:        1\n"
                                "  corrupted scenario:    1\n"
                                "  no Warcraft II file:   1\n"));
  EXPECT_THAT(two.out, HasSubstr("corrupted scenario (The scenario's version is neither 1.1 nor 1.3.)"));
  EXPECT_THAT(Run({valid}).out, Not(HasSubstr("examined")));
}

TEST_F(TarvikInfoTest, JsonEndsWithOneSummaryLine) {
  const auto run = Run({"--json", valid, savegame});
  EXPECT_EQ(run.err, "");
  EXPECT_THAT(run.out, StartsWith("{\"type\":\"file\""));
  // Unlike the text summary, the JSON line lists verdicts with a count of 0 as well, so a script
  // finds the same keys after each run.
  EXPECT_THAT(run.out, EndsWith("{\"type\":\"summary\",\"files\":2,\"verdicts\":{\"ValidScenario\":1,"
                                "\"CorruptedScenario\":0,\"ValidSavegame\":1,\"CorruptedSavegame\":0,"
                                "\"NotWarcraftFile\":0,\"CannotOpen\":0},\"read_errors\":0}\n"));
}

TEST_F(TarvikInfoTest, RecursiveTraceTakesTheFolderInByteOrderAndEndsAtALoop) {
  fs::create_directory(folder.File("sub"));
  folder.Write("sub/Inner.PUD", ScenarioBuilder().Build());
  // The link's target is resolved from sub, so ".." is the folder being walked. Following it would
  // list the same files again, below sub/up.
  fs::create_directory_symlink("..", folder.File("sub/up"));
  folder.Write("notes.txt", {});

  const auto run = Run({"--trace", "-r", folder.Path().string()});
  EXPECT_EQ(run.exitStatus, 0);
  // Only the lines that open a file's trace are kept; substr(5) drops "file" and the tab, which
  // leaves the path.
  std::string files;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("file\t", 0) == 0) files += line.substr(5) + "\n";
  const std::string root = folder.Path().string() + "/";
  // The folder sub takes its place among the file names, so Inner.PUD falls between game.sav and
  // valid.pud. notes.txt is left out for its extension, while foreign.sav is taken although its
  // content is no savegame.
  EXPECT_EQ(files, root + "damaged.pud\n" + root + "foreign.sav\n" + root + "game.sav\n" + root +
                       "sub/Inner.PUD\n" + root + "valid.pud\n");
}

TEST_F(TarvikInfoTest, NoProgressBarWhenStandardErrorIsNoTerminal) {
  std::vector<std::string> many(60, valid);
  const auto run = Run(many);
  EXPECT_EQ(run.err, "");
}

TEST_F(TarvikInfoTest, PngOfAFileThatCannotBeWrittenIsReportedOnStandardError) {
  // The folder for the pictures is never created, so writing fails. That alone turns the status to
  // 1, and the map's verdict is still printed.
  const auto run = Run({"--png", folder.File("no-such-folder"), valid});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_THAT(run.err, HasSubstr("tarvik-info: cannot write"));
  EXPECT_THAT(run.out, HasSubstr("valid scenario"));
}

}  // namespace
}  // namespace tarvik
