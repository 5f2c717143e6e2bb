#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli/options.h"

namespace tarvik::cli {
namespace {

struct ParseCase {
  const char* name;
  std::vector<std::string> arguments;
  bool understood;
  Options::Output output;
  bool recursive;
  std::vector<std::string> files;
};

class ParseOptionsTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseOptionsTest, Parses) {
  const ParseCase& c = GetParam();
  std::string error;
  const auto options = ParseOptions(c.arguments, error);
  ASSERT_EQ(options.has_value(), c.understood) << error;
  if (!options) {
    EXPECT_FALSE(error.empty());
    return;
  }
  EXPECT_EQ(options->output, c.output);
  EXPECT_EQ(options->recursive, c.recursive);
  EXPECT_EQ(options->files, c.files);
}

using O = Options::Output;
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseOptionsTest,
    testing::Values(
        ParseCase{"FilesOnly", {"a.pud", "b.sav"}, true, O::Summary, false, {"a.pud", "b.sav"}},
        ParseCase{"Trace", {"--trace", "a.pud"}, true, O::Trace, false, {"a.pud"}},
        ParseCase{"JsonRecursive", {"--json", "-r", "dir"}, true, O::Json, true, {"dir"}},
        ParseCase{"LongRecursive", {"--recursive", "dir"}, true, O::Summary, true, {"dir"}},
        ParseCase{"SameOutputTwice", {"--json", "--json", "a"}, true, O::Json, false, {"a"}},
        ParseCase{"TraceAndJsonClash", {"--trace", "--json", "a"}, false, O::Summary, false, {}},
        ParseCase{"DashDashEndsOptions", {"--", "--json", "-r"}, true, O::Summary, false, {"--json", "-r"}},
        ParseCase{"LoneDashIsAFile", {"-"}, true, O::Summary, false, {"-"}},
        ParseCase{"UnknownOption", {"--xml", "a"}, false, O::Summary, false, {}},
        ParseCase{"NoFile", {"--json"}, false, O::Summary, false, {}},
        ParseCase{"PngWithoutFolder", {"a.pud", "--png"}, false, O::Summary, false, {}}),
    [](const auto& info) { return info.param.name; });

TEST(ParseOptions, HelpNeedsNoFile) {
  std::string error;
  const auto options = ParseOptions({"--help"}, error);
  ASSERT_TRUE(options);
  EXPECT_TRUE(options->help);
}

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
    if (options) EXPECT_TRUE(options->duplicates);
    else EXPECT_THAT(error, testing::HasSubstr("cannot be combined"));
  }
}

TEST(ParseOptions, GalleryTakesItsFolderAndGoesWithRecursionAlone) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--gallery", "out", "-r", "maps"}, nullptr},
      {{"--gallery", "out", "--json", "maps"}, "--gallery and --json cannot be combined"},
      {{"--trace", "--gallery", "out", "maps"}, "--gallery and --trace cannot be combined"},
      {{"--duplicates", "--gallery", "out", "maps"}, "--gallery and --duplicates cannot be combined"},
      {{"--gallery", "out", "--png", "pictures", "maps"}, "--gallery and --png cannot be combined"},
      {{"--gallery"}, "--gallery needs a folder"},
      {{"--gallery", "out"}, "no file given"},
  };
  for (const auto& [arguments, wantedError] : cases) {
    std::string error;
    const auto options = ParseOptions(arguments, error);
    if (wantedError == nullptr) {
      ASSERT_TRUE(options) << error;
      EXPECT_EQ(options->galleryFolder, "out");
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
  EXPECT_EQ(options->pngDirectory, "--json");
  EXPECT_EQ(options->output, Options::Output::Summary);
}

}  // namespace
}  // namespace tarvik::cli
