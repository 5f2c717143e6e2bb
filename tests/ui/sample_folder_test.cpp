// The sample folder that the start script falls back on: every file gets the verdict it
// was made for.
#include <gtest/gtest.h>

#include <map>

#include "core/user_file_reader.h"
#include "samples/sample_folder.h"
#include "ui_test_support.h"

namespace tarvik::samples {
namespace {

// Ignores every callback, since the test takes the verdict from ReadUserFile's return value.
class VerdictOnly final : public TReadListener {
 public:
  void OnWarning(const std::string&) override {}
  void OnDescription(const std::string&) override {}
  void OnDimensions(const std::string&) override {}
  void OnEra(const std::string&) override {}
  void OnDrawMinimap(const TMinimapRequest&) override {}
  void OnVerdict(TReadResult, const std::string&) override {}
};

TEST(SampleFolder, HoldsValidMapsASavegameADamagedMapAndAForeignFile) {
  test::TempDir dir;
  std::map<TReadResult, int> verdicts;
  const std::vector<std::string> names = WriteSampleFolder(dir.Path().string());
  for (const std::string& name : names) {
    TUserFileInfo info;
    VerdictOnly listener;
    // operator[] starts a verdict not met before at 0, so the first file of a kind brings it to 1.
    ++verdicts[ReadUserFile(dir.File(name), info, listener)];
  }
  // A verdict that no file received reads as 0 here and fails the comparison.
  EXPECT_EQ(verdicts[TReadResult::ValidScenario], 4);
  EXPECT_EQ(verdicts[TReadResult::ValidSavegame], 1);
  EXPECT_EQ(verdicts[TReadResult::CorruptedScenario], 1);
  EXPECT_EQ(verdicts[TReadResult::NotWarcraftFile], 1);
  // 4 + 1 + 1 + 1 = 7, so together with the counts above this leaves no file with any other
  // verdict.
  EXPECT_EQ(names.size(), 7u);
}

}  // namespace
}  // namespace tarvik::samples
