// Replays every file of corpus/ through ReadUserFile and RenderMinimap, as the window and
// tarvik-info run them, and expects the verdict that verdicts.tsv records for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/user_file_reader.h"
#include "minimap/renderer.h"
#include "platform/read_error.h"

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

/// Draws every requested minimap and checks each picture's size.
class DrawingListener final : public TReadListener {
 public:
  explicit DrawingListener(TUserFileInfo& info) : info_(info) {}
  void OnWarning(const std::string&) override {}
  void OnDescription(const std::string&) override {}
  void OnDimensions(const std::string&) override {}
  void OnEra(const std::string&) override {}
  void OnDrawMinimap(const TMinimapRequest& request) override {
    const MinimapPictures pictures = RenderMinimap(request, info_);
    for (const Image* picture : {&pictures.Combined, &pictures.Terrain, &pictures.Units}) {
      EXPECT_EQ(picture->Width(), kMinimapSize);
      EXPECT_EQ(picture->Height(), kMinimapSize);
    }
  }
  void OnVerdict(TReadResult, const std::string&) override {}

 private:
  TUserFileInfo& info_;
};

TEST(RegressionCorpus, EveryFileHasAnExpectedVerdict) {
  const auto verdicts = ExpectedVerdicts();
  for (const auto& name : CorpusFiles()) EXPECT_TRUE(verdicts.contains(name)) << name;
  for (const auto& [name, verdict] : verdicts)
    EXPECT_TRUE(std::filesystem::is_regular_file(kFolder / "corpus" / name)) << name;
}

class RegressionFile : public testing::TestWithParam<std::string> {};

TEST_P(RegressionFile, ReadsAndDrawsToItsVerdict) {
  const std::string name = GetParam();
  TUserFileInfo info;
  DrawingListener listener(info);
  try {
    const TReadResult result = ReadUserFile((kFolder / "corpus" / name).string(), info, listener);
    EXPECT_EQ(ReadResultName(result), ExpectedVerdicts()[name]);
  } catch (const platform::ReadError& error) {
    FAIL() << "read error on a file that reads fine: " << error.what();
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, RegressionFile, testing::ValuesIn(CorpusFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RegressionFile);

}  // namespace
}  // namespace tarvik
