// Replays every file of corpus/ through the examination (ReadUserFile and RenderMinimap),
// as the window and tarvik-info run them, and expects the verdict that verdicts.tsv records for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "examine/examination.h"

namespace tarvik {
namespace {

const std::filesystem::path kFolder = TARVIK_REGRESSION_FOLDER;

/// verdicts.tsv: one line per fixture, "<file name> TAB <TReadResult name>"; lines that
/// start with # are comments.
std::map<std::string, std::string> ExpectedVerdicts() {
  std::map<std::string, std::string> verdicts;
  std::ifstream in(kFolder / "verdicts.tsv");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line.front() == '#') continue;
    const auto tab = line.find('\t');
    verdicts[line.substr(0, tab)] = tab == std::string::npos ? "" : line.substr(tab + 1);
  }
  return verdicts;
}

std::vector<std::string> CorpusFiles() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kFolder / "corpus")) {
    std::string name = entry.path().filename().string();
    if (!name.starts_with('.')) names.push_back(std::move(name));  // .gitkeep and the like
  }
  std::sort(names.begin(), names.end());
  return names;
}

// An empty corpus, or a verdict table that did not load, would let every other test here
// pass without reading a single file.
TEST(RegressionCorpus, HasFilesAndVerdicts) {
  EXPECT_FALSE(CorpusFiles().empty()) << "no files in " << (kFolder / "corpus");
  EXPECT_FALSE(ExpectedVerdicts().empty()) << "no verdicts in " << (kFolder / "verdicts.tsv");
}

TEST(RegressionCorpus, EveryFileHasAnExpectedVerdict) {
  const auto verdicts = ExpectedVerdicts();
  for (const auto& name : CorpusFiles()) EXPECT_TRUE(verdicts.contains(name)) << name;
  for (const auto& [name, verdict] : verdicts)
    EXPECT_TRUE(std::filesystem::is_regular_file(kFolder / "corpus" / name)) << name;
}

class RegressionFile : public testing::TestWithParam<std::string> {};

TEST_P(RegressionFile, ReadsAndDrawsToItsVerdict) {
  const std::string name = GetParam();
  const examine::Examination examination =
      examine::Examine((kFolder / "corpus" / name).string(), platform::RealFileSystem());
  ASSERT_FALSE(examination.readError) << "read error on a file that reads fine: " << *examination.readError;
  EXPECT_EQ(ReadResultName(*examination.result), ExpectedVerdicts()[name]);
  if (const auto& pictures = examination.pictures) {
    for (const Image* picture : {&pictures->Combined, &pictures->Terrain, &pictures->Units}) {
      EXPECT_EQ(picture->Width(), kMinimapSize);
      EXPECT_EQ(picture->Height(), kMinimapSize);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, RegressionFile, testing::ValuesIn(CorpusFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
}  // namespace tarvik
