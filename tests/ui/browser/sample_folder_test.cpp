// The sample folder that the start script falls back on: every file gets the verdict it
// was made for.
#include <gtest/gtest.h>

#include <map>

#include "examine/examination.h"
#include "samples/sample_folder.h"
#include "ui_test_support.h"

namespace tarvik::samples {
namespace {

TEST(SampleFolder, HoldsValidMapsASavegameADamagedMapAndAForeignFile) {
  test::TempDir dir;
  std::map<TReadResult, int> verdicts;
  const std::vector<std::string> names = WriteSampleFolder(dir.Path().string());
  for (const std::string& name : names)
    ++verdicts[examine::Examine(dir.File(name), platform::RealFileSystem()).result.value()];
  EXPECT_EQ(verdicts[TReadResult::ValidScenario], 4);
  EXPECT_EQ(verdicts[TReadResult::ValidSavegame], 1);
  EXPECT_EQ(verdicts[TReadResult::CorruptedScenario], 1);
  EXPECT_EQ(verdicts[TReadResult::NotWarcraftFile], 1);
  EXPECT_EQ(names.size(), 7u);
}

}  // namespace
}  // namespace tarvik::samples
