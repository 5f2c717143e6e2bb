/*
 * Checks how command lines become options, and that the table of output modes agrees with the
 * parser and the help text. A parse gives either options or an error message, and the tests look
 * at both sides. Tables of argument lists drive most tests, with the argument or case name added
 * to failures. The mode tests walk the table itself, so a new row is covered without a new test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli/options.h"
#include "cli/output_modes.h"

namespace tarvik::cli {
namespace {

// For a refused command line the mode, recursive and files fields are not compared; they are mere
// fillers.
struct ParseCase {
  const char* name;
  std::vector<std::string> arguments;
  bool understood;
  std::string mode;
  bool recursive;
  std::vector<std::string> files;
};

class ParseOptionsTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseOptionsTest, Parses) {
  const ParseCase& c = GetParam();
  std::string error;
  const auto options = ParseOptions(c.arguments, error);
  ASSERT_EQ(options.has_value(), c.understood) << error;
  // A refusal must explain itself. The return keeps the comparisons below from reading options
  // that do not exist.
  if (!options) {
    EXPECT_FALSE(error.empty());
    return;
  }
  EXPECT_EQ(options->mode, c.mode);
  EXPECT_EQ(options->recursive, c.recursive);
  EXPECT_EQ(options->files, c.files);
}

// After "--" even "--json" is a file name, and a lone "-" is one too. Naming the same output twice
// is accepted, while two different ones clash. In the last case --png ends the line, so no
// argument is left to be its folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseOptionsTest,
    testing::Values(
        ParseCase{"FilesOnly", {"a.pud", "b.sav"}, true, "", false, {"a.pud", "b.sav"}},
        ParseCase{"Trace", {"--trace", "a.pud"}, true, "--trace", false, {"a.pud"}},
        ParseCase{"JsonRecursive", {"--json", "-r", "dir"}, true, "--json", true, {"dir"}},
        ParseCase{"LongRecursive", {"--recursive", "dir"}, true, "", true, {"dir"}},
        ParseCase{"SameOutputTwice", {"--json", "--json", "a"}, true, "--json", false, {"a"}},
        ParseCase{"TraceAndJsonClash", {"--trace", "--json", "a"}, false, "", false, {}},
        ParseCase{"DashDashEndsOptions", {"--", "--json", "-r"}, true, "", false, {"--json", "-r"}},
        ParseCase{"LoneDashIsAFile", {"-"}, true, "", false, {"-"}},
        ParseCase{"UnknownOption", {"--xml", "a"}, false, "", false, {}},
        ParseCase{"NoFile", {"--json"}, false, "", false, {}},
        ParseCase{"PngWithoutFolder", {"a.pud", "--png"}, false, "", false, {}}),
    [](const auto& info) { return info.param.name; });

TEST(ParseOptions, DuplicatesGoWithJsonAndRecursionButNotWithTraceOrPictures) {
  const std::pair<std::vector<std::string>, bool> cases[] = {
      {{"--duplicates", "-r", "maps"}, true},
      {{"--json", "--duplicates", "maps"}, true},
      {{"--duplicates", "--trace", "maps"}, false},
      {{"--duplicates", "--png", "out", "maps"}, false},
  };
  for (const auto& [arguments, understood] : cases) {
    std::string error;
    const auto options = ParseOptions(arguments, error);
    EXPECT_EQ(options.has_value(), understood) << arguments[1];
    // With --json and --duplicates together the mode is still --duplicates, whichever comes first.
    if (options) EXPECT_EQ(options->mode, "--duplicates");
    else EXPECT_THAT(error, testing::HasSubstr("cannot be combined"));
  }
}

TEST(ParseOptions, GalleryTakesItsFolderAndGoesWithRecursionAlone) {
  // A null message marks a command line that must be accepted. The clash messages name the two
  // options in the order they were given. In the last case "out" is taken as the folder, which
  // leaves no file.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--gallery", "out", "-r", "maps"}, nullptr},
      {{"--gallery", "out", "--json", "maps"}, "--gallery and --json cannot be combined"},
      {{"--trace", "--gallery", "out", "maps"}, "--trace and --gallery cannot be combined"},
      {{"--duplicates", "--gallery", "out", "maps"}, "--duplicates and --gallery cannot be combined"},
      {{"--gallery", "out", "--png", "pictures", "maps"}, "--gallery and --png cannot be combined"},
      {{"--gallery"}, "--gallery needs OUT"},
      {{"--gallery", "out"}, "no file given"},
  };
  for (const auto& [arguments, wantedError] : cases) {
    std::string error;
    const auto options = ParseOptions(arguments, error);
    if (wantedError == nullptr) {
      ASSERT_TRUE(options) << error;
      EXPECT_EQ(options->mode, "--gallery");
      EXPECT_EQ(options->modeValue, "out");
      EXPECT_TRUE(options->recursive);
    } else {
      EXPECT_FALSE(options);
      EXPECT_EQ(error, wantedError);
    }
  }
}

TEST(ParseOptions, PngTakesTheNextArgumentAsItsFolder) {
  std::string error;
  const auto options = ParseOptions({"--png", "--json", "a.pud"}, error);
  ASSERT_TRUE(options);
  // The argument after --png is its folder even when it looks like an option, so --json sets no
  // mode here.
  EXPECT_EQ(options->pngDirectory, "--json");
  EXPECT_EQ(options->mode, "");
}

// A mode is one row of the table: its option chooses it, and --help lists it.
TEST(OutputModes, EveryRowIsChosenByItsOptionAndListedInTheHelp) {
  const std::string help = UsageText();
  for (const OutputMode& mode : OutputModes()) {
    SCOPED_TRACE(std::string(mode.option));
    std::vector<std::string> arguments;
    // Builds the shortest valid command line for the row: its option, a value if it takes one, and
    // a file. The row with an empty option adds nothing before the file.
    if (!mode.option.empty()) arguments.emplace_back(mode.option);
    if (!mode.argument.empty()) arguments.emplace_back("out");
    arguments.emplace_back("a.pud");
    std::string error;
    const auto options = ParseOptions(arguments, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->mode, mode.option);
    // Compares addresses, not contents: the lookup must return the very row of the table. The loop
    // therefore binds by reference, as a copy would have another address.
    EXPECT_EQ(FindOutputMode(options->mode), &mode);
    // The newline and two spaces tie the match to the start of a help line, so a mention inside a
    // sentence does not count.
    EXPECT_THAT(help, testing::HasSubstr("\n  " + (mode.option.empty() ? std::string("(no option)") : std::string(mode.option))));
    EXPECT_NE(mode.run, nullptr);
  }
}

TEST(OutputModes, ModesDoNotCombineAndTakeOnlyTheOptionsTheirRowAllows) {
  // An empty message marks a command line that must be accepted, here --trace with --png.
  // "--tracer" shows that an option is not recognised by its beginning.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--trace", "--duplicates", "a"}, "--trace and --duplicates cannot be combined"},
      {{"--trace=all", "a"}, "--trace takes no value"},
      {{"--trace", "--png", "out", "a"}, ""},
      {{"--duplicates", "--png", "out", "a"}, "--duplicates and --png cannot be combined"},
      {{"--json", "--trace", "a"}, "--json and --trace cannot be combined"},
      {{"--tracer", "a"}, "unknown option --tracer"},
  };
  for (const auto& [arguments, message] : cases) {
    std::string error;
    const auto options = ParseOptions(arguments, error);
    EXPECT_EQ(error, message) << arguments[0];
    EXPECT_EQ(options.has_value(), error.empty());
  }
}

}  // namespace
}  // namespace tarvik::cli
