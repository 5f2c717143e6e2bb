/*
 * Checks how a reading of a Warcraft II scenario fills in the file's info and which calls it makes
 * to its listener, in order. A ScenarioBuilder lays out the bytes, some tests then overwrite or
 * cut them, and Reading gets them together with a folder and a file name. Afterwards the tests
 * look at the returned result, at reading.info and at the recorded calls. Valid files, damaged
 * files and files that shift their sections are covered, as is one file that is a scenario and a
 * savegame at once. The offsets in the tests are absolute byte positions, so they depend on the
 * builder's layout.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "samples/map_builder.h"
#include "support/reading.h"

namespace tarvik {
namespace {

using samples::ScenarioBuilder;
using testing::ElementsAre;

class ScenarioReaderTest : public testing::Test {
 protected:
  TReadResult Read(const ScenarioBuilder& builder) { return reading.Read(dir, "map.pud", builder.Build()); }

  // Declared before reading and therefore destroyed after it.
  test::TempDir dir;
  test::Reading reading;
};

TEST_F(ScenarioReaderTest, ValidScenarioReportsPanelsDrawsThenGivesItsVerdict) {
  ScenarioBuilder builder(64, 2);
  builder.Description("Two Rivers").Resources(0, 5000, 3000, 1000).Race(0, 1).Owner(0, 5);
  ASSERT_EQ(Read(builder), TReadResult::ValidScenario);

  // The list must match exactly, so an additional or reordered call fails too. In the minimap
  // text, 6790 is where the map data starts and 35490 is the unit offset: 6790 + 7 * 64 * 64 + 28.
  EXPECT_THAT(reading.listener.calls,
              ElementsAre("description: Description : Two Rivers", "dimensions: Dimensions : 64 x 64",
                          "era: Terrain :        Wastelands", "minimap:6790,35490,64,2,scenario",
                          "verdict:ValidScenario: Status : Valid Warcraft II Scenario version 1.1 (PUD) ..."));
  const TUserFileInfo& info = reading.info;
  EXPECT_EQ(info.FilePath, dir.File("map.pud"));
  EXPECT_EQ(info.SelectedPath, dir.File("map.pud"));
  EXPECT_EQ(info.Description, "Two Rivers");
  EXPECT_EQ(info.Dimension, 64);
  EXPECT_EQ(info.Tileset, 2);
  // The version number in the file is 17, while the verdict text shows it as 1.1.
  EXPECT_EQ(info.Version, 17);
  EXPECT_TRUE(info.MapValid);
  EXPECT_TRUE(info.MapPending) << "set by the reading; only the window clears it once it shows the picture";
  EXPECT_EQ(info.Players[0].Gold, 5000);
  EXPECT_EQ(info.Players[0].Lumber, 3000);
  EXPECT_EQ(info.Players[0].Oil, 1000);
  EXPECT_EQ(info.Players[0].Race, 1);
  EXPECT_EQ(info.Players[0].Owner, 5);
  EXPECT_EQ(info.Damage, DamageReason::None);
}

TEST_F(ScenarioReaderTest, Version19IsTheExpansionsFormat) {
  ASSERT_EQ(Read(ScenarioBuilder().Version(19)), TReadResult::ValidScenario);
  EXPECT_EQ(reading.listener.calls.back(),
            "verdict:ValidScenario: Status : Valid Warcraft II_X Scenario version 1.3 (PUD) ...");
  EXPECT_EQ(reading.info.Version, 19);
}

struct DamageCase {
  const char* name;
  // Called in the test body, so a case's bytes are built only when its test runs.
  std::function<std::vector<std::byte>()> build;
  DamageReason reason;
  std::vector<std::string> panels;  // the three panel texts, in order
};

// Spoils the last letter of the SIDE tag at 6614. The size and every other byte stay the same, so
// only the search for the tag can fail.
std::vector<std::byte> WithoutSideTag(std::vector<std::byte> bytes) {
  bytes[6614 + 3] = std::byte{'X'};
  return bytes;
}

std::vector<std::byte> CutAfter(std::vector<std::byte> bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

// The builder's default panel texts, which a case expects unless it changes that very value.
const std::string kNoName = "description: Description : Tarvik sample";
const std::string kDims32 = "dimensions: Dimensions : 32 x 32";
const std::string kForest = "era: Terrain :        Forest";

class ScenarioDamageTest : public testing::TestWithParam<DamageCase> {};

TEST_P(ScenarioDamageTest, IsCorruptedWithItsPanelsAndWithoutDrawing) {
  const DamageCase& c = GetParam();
  test::TempDir dir;
  test::Reading reading;
  reading.info.MapValid = true;  // from an earlier file: a corrupted one leaves it alone

  ASSERT_EQ(reading.Read(dir, "bad.pud", c.build()), TReadResult::CorruptedScenario);
  // The verdict follows directly on the three panels. As the whole list is compared, a minimap
  // call would fail the test.
  std::vector<std::string> expected = c.panels;
  expected.push_back("verdict:CorruptedScenario: Status : Scenario is corrupted , try repair it with an Editor ...");
  EXPECT_EQ(reading.listener.calls, expected);
  EXPECT_EQ(reading.info.Damage, c.reason);
  EXPECT_TRUE(reading.info.MapValid);
  EXPECT_EQ(reading.info.FilePath, dir.File("bad.pud"));
  // Resources are not taken over from a corrupted file, even when the damage lies behind the
  // player section.
  for (const auto& player : reading.info.Players) EXPECT_EQ(player.Gold, 0);
}

// A bad value does not stop the panels: with dimension 50 the era panel still follows. The cut
// file ends at 30000, before its unit offset of 35490, so the section is missing, whereas a length
// field that promises more than the file holds means cut short. The length 65536 exceeds the 60000
// bytes of trailer, but would pass as 0 if it were narrowed to 16 bits.
INSTANTIATE_TEST_SUITE_P(
    Checks, ScenarioDamageTest,
    testing::Values(
        DamageCase{"Version18", [] { return ScenarioBuilder().Version(18).Build(); },
                   DamageReason::WrongVersion, {kNoName, kDims32, kForest}},
        DamageCase{"Dimension50", [] { return ScenarioBuilder().Dimension(50).Build(); },
                   DamageReason::InvalidDimension,
                   {kNoName, "dimensions: Dimensions : Invalid !", kForest}},
        DamageCase{"Dimension0", [] { return ScenarioBuilder().Dimension(0).Build(); },
                   DamageReason::InvalidDimension,
                   {kNoName, "dimensions: Dimensions : Invalid !", kForest}},
        DamageCase{"Dimension200", [] { return ScenarioBuilder().Dimension(200).Build(); },
                   DamageReason::InvalidDimension,
                   {kNoName, "dimensions: Dimensions : Invalid !", kForest}},
        DamageCase{"Tileset4", [] { return ScenarioBuilder().Tileset(4).Build(); },
                   DamageReason::UnknownTileset,
                   {kNoName, kDims32, "era: Terrain : Unrecognizable !"}},
        DamageCase{"NoSideTag", [] { return WithoutSideTag(ScenarioBuilder().Build()); },
                   DamageReason::NoPlayerSection, {kNoName, kDims32, kForest}},
        DamageCase{"SideTagInDescription",
                   [] { return ScenarioBuilder().Description("The SIDE way").Build(); },
                   DamageReason::UnitSectionMissing,
                   {"description: Description : The SIDE way", kDims32, kForest}},
        DamageCase{"CutShortAt30000",
                   [] { return CutAfter(ScenarioBuilder(64).Build(), 30000); },
                   DamageReason::UnitSectionMissing,
                   {kNoName, "dimensions: Dimensions : 64 x 64", kForest}},
        DamageCase{"UnitLengthPastTheEnd",
                   [] { return ScenarioBuilder().AddUnit(1, 1, 2, 0).UnitLengthField(9).Build(); },
                   DamageReason::UnitSectionCutShort, {kNoName, kDims32, kForest}},
        DamageCase{"UnitLength65536",
                   [] { return ScenarioBuilder().UnitLengthField(65536).Trailer(60000).Build(); },
                   DamageReason::UnitSectionCutShort, {kNoName, kDims32, kForest}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScenarioReaderTest, ExtraEraBlockMovesTilesetAndDimensionByTen) {
  auto bytes = ScenarioBuilder(96, 3).ExtraEraBlock(true).SectionShift(10).Build();
  // Decoys at the unshifted places: a reader that ignored the extra block would find tileset 7 and
  // dimension 50, and 50 is refused as a dimension. The real values lie ten bytes further on.
  bytes[106] = std::byte{7};  // where the era would be without the extra block
  bytes[118] = std::byte{50};
  ASSERT_EQ(reading.Read(dir, "erax.pud", bytes), TReadResult::ValidScenario);
  EXPECT_EQ(reading.info.Tileset, 3);
  EXPECT_EQ(reading.info.Dimension, 96);
  // Both offsets include the shift: 6790 + 10 = 6800, and 6800 + 7 * 96 * 96 + 28 = 71340.
  EXPECT_EQ(reading.listener.calls[3], "minimap:6800,71340,96,3,scenario");
}

TEST_F(ScenarioReaderTest, ShiftedPlayerSectionMovesResourcesButNotOwners) {
  ASSERT_EQ(Read(ScenarioBuilder().SectionShift(10).Resources(2, 1234, 55, 66).Owner(2, 7)),
            TReadResult::ValidScenario);
  EXPECT_EQ(reading.info.Players[2].Gold, 1234);
  EXPECT_EQ(reading.info.Players[2].Lumber, 55);
  EXPECT_EQ(reading.info.Players[2].Oil, 66);
  EXPECT_EQ(reading.info.Players[2].Owner, 7);
  // For a 32 x 32 map the unit offset is 6790 + 7 * 32 * 32 + 28 = 13986, and the shift of 10
  // makes it 13996.
  EXPECT_EQ(reading.listener.lastRequest.UnitOffset, 13996);
}

TEST_F(ScenarioReaderTest, DescriptionStopsAt32CharactersOrAtAControlByte) {
  ASSERT_EQ(Read(ScenarioBuilder().Description(std::string(40, 'D'))), TReadResult::ValidScenario);
  EXPECT_EQ(reading.info.Description, std::string(32, 'D'));

  // The explicit length keeps the leading null byte; without it the string would end there and be
  // empty.
  ASSERT_EQ(Read(ScenarioBuilder().Description(std::string("\0abc", 4))), TReadResult::ValidScenario);
  EXPECT_EQ(reading.info.Description, "");
  // Index 0 is this second reading's description, so the recorded calls start afresh with each
  // Read.
  EXPECT_EQ(reading.listener.calls[0], "description: Description : ");

  // 0xE9 is negative where char is signed, so a signed comparison would take it for a control
  // byte. Only 0x1F ends the text.
  ASSERT_EQ(Read(ScenarioBuilder().Description("Caf\xe9\x1f tail")), TReadResult::ValidScenario);
  EXPECT_EQ(reading.info.Description, "Caf\xe9");
}

TEST_F(ScenarioReaderTest, OwnerBytesAbove7BecomeComputerPassive) {
  ScenarioBuilder builder;
  // 7 and 8 lie on either side of the limit: 7 is kept, while 8, 9 and 255 become 2.
  const std::uint8_t owners[8] = {0, 7, 8, 255, 9, 5, 6, 3};
  for (int i = 0; i < 8; ++i) builder.Owner(i, owners[i]);
  ASSERT_EQ(Read(builder), TReadResult::ValidScenario);
  const std::uint8_t expected[8] = {0, 7, 2, 2, 2, 5, 6, 3};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(reading.info.Players[i].Owner, expected[i]) << "player " << i + 1;
}

TEST_F(ScenarioReaderTest, ScenarioThatIsAlsoASavegameEndsWithTheSavegameVerdict) {
  // The default scenario takes 13990 bytes, and the trailer pads it to the size this savegame
  // needs.
  auto bytes = ScenarioBuilder().Trailer(383294 - 13990).Build();
  ASSERT_EQ(bytes.size(), 383294u);
  for (int i = 0; i < 4; ++i) bytes[40 + i] = static_cast<std::byte>("War2"[i]);
  bytes[846] = std::byte{32};  // a savegame's map side; its tileset byte at 772 is 0
  ASSERT_EQ(reading.Read(dir, "both.pud", bytes), TReadResult::ValidSavegame);
  const auto& calls = reading.listener.calls;
  // Five calls from the scenario reading come first, its verdict at index 4, then five from the
  // savegame reading.
  ASSERT_EQ(calls.size(), 10u);
  // The description starts at byte 42, so the last two letters of "War2", written at 40 to 43,
  // replace its "Ta".
  EXPECT_EQ(calls[0], "description: Description : r2rvik sample");
  EXPECT_EQ(calls[4], "verdict:ValidScenario: Status : Valid Warcraft II Scenario version 1.1 (PUD) ...");
  EXPECT_EQ(calls[5], "dimensions: Dimensions : 32 x 32");
  EXPECT_EQ(calls[8], "minimap:36816,289818,32,0,savegame");
  EXPECT_EQ(calls[9], "verdict:ValidSavegame: Status : Valid Warcraft II  Savegame (SAV) ...");
}

}  // namespace
}  // namespace tarvik
