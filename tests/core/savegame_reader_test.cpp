/*
 * Builds savegames with one property changed at a time, reads them from a temporary directory and
 * checks the result, the calls to the listener in their order, and the fields of info. A valid
 * game reports its three panels, then the minimap, then the verdict; a corrupted one still fills
 * the panels but gets no minimap. The Reading is kept for the whole test, so info can carry values
 * from one file to the next.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "samples/map_builder.h"
#include "support/reading.h"

namespace tarvik {
namespace {

using samples::SavegameBuilder;
using testing::ElementsAre;

class SavegameReaderTest : public testing::Test {
 protected:
  // Each call writes the same name again, so only the last game built is on disk.
  TReadResult Read(const SavegameBuilder& builder) { return reading.Read(dir, "game.sav", builder.Build()); }

  test::TempDir dir;
  test::Reading reading;
};

TEST_F(SavegameReaderTest, ValidSavegameReportsDimensionsEraDescriptionInThatOrder) {
  SavegameBuilder builder(128, 1);
  // Gold, lumber and oil follow the player's index. The -1 shows that the amounts are signed, and
  // 70000 that they are wider than 16 bits.
  builder.Description("Last stand").Resources(1, -1, 70000, 12).Race(1, 1).Owner(1, 1);
  ASSERT_EQ(Read(builder), TReadResult::ValidSavegame);
  EXPECT_THAT(reading.listener.calls,
              ElementsAre("dimensions: Dimensions : 128 x 128", "era: Terrain :        Icelands",
                          "description: Description : Last stand", "minimap:36816,289818,128,1,savegame",
                          "verdict:ValidSavegame: Status : Valid Warcraft II Retail Savegame (SAV) ..."));
  const auto& player = reading.info.Players[1];
  EXPECT_EQ(player.Gold, -1);
  EXPECT_EQ(player.Lumber, 70000);
  EXPECT_EQ(player.Oil, 12);
  EXPECT_EQ(player.Race, 1);
  EXPECT_EQ(player.Owner, 1);
  EXPECT_EQ(reading.info.Version, 1);
  EXPECT_TRUE(reading.info.MapValid);
}

// An edition that is not known leaves its name empty, hence the two spaces in the last status, and
// the game is valid all the same.
TEST_F(SavegameReaderTest, EditionNamesTheStatusButNeverDamagesTheGame) {
  const std::pair<std::uint8_t, const char*> editions[] = {
      {159, " Status : Valid Warcraft II Retail Savegame (SAV) ..."},
      {88, " Status : Valid Warcraft II Demo Savegame (SAV) ..."},
      {0, " Status : Valid Warcraft II  Savegame (SAV) ..."}};
  for (const auto& [edition, status] : editions) {
    ASSERT_EQ(Read(SavegameBuilder().Edition(edition)), TReadResult::ValidSavegame);
    EXPECT_EQ(reading.listener.calls.back(), std::string("verdict:ValidSavegame:") + status);
  }
}

TEST_F(SavegameReaderTest, OwnerBytesAreTranslated) {
  SavegameBuilder builder;
  // Owners 1, 2 and 3 stay as they are, 0 becomes 5, and the other bytes tried become 8. That
  // includes 5 itself, so translating a value twice would spoil it.
  const std::uint8_t bytes[8] = {0, 1, 2, 3, 4, 7, 255, 5};
  for (int i = 0; i < 8; ++i) builder.Owner(i, bytes[i]);
  ASSERT_EQ(Read(builder), TReadResult::ValidSavegame);
  const std::uint8_t expected[8] = {5, 1, 2, 3, 8, 8, 8, 8};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(reading.info.Players[i].Owner, expected[i]) << "player " << i + 1;
}

TEST_F(SavegameReaderTest, WrongDimensionOrTilesetIsCorruptedAfterAllThreePanels) {
  // Set by hand, since no valid game was read before: the corrupted one must leave it true.
  reading.info.MapValid = true;
  ASSERT_EQ(Read(SavegameBuilder().Dimension(0)), TReadResult::CorruptedSavegame);
  EXPECT_THAT(reading.listener.calls,
              ElementsAre("dimensions: Dimensions Invalid !", "era: Terrain :        Forest",
                          "description: Description : Tarvik sample game",
                          "verdict:CorruptedSavegame: Status : Savegame is corrupted , maybe it is already lost ..."));
  EXPECT_EQ(reading.info.Damage, DamageReason::InvalidDimension);
  EXPECT_TRUE(reading.info.MapValid);

  ASSERT_EQ(Read(SavegameBuilder().Tileset(9)), TReadResult::CorruptedSavegame);
  // The era is the second call; the dimensions come before it.
  EXPECT_EQ(reading.listener.calls[1], "era: Terrain : Unrecognizable !");
  EXPECT_EQ(reading.info.Damage, DamageReason::UnknownTileset);
}

TEST_F(SavegameReaderTest, DescriptionTakesTheFirstByteWhateverItIs) {
  // The length is given because a string made from the literal alone would end at the leading zero
  // byte. All 7 characters are expected back, so that byte does not mean an empty description.
  ASSERT_EQ(Read(SavegameBuilder().Description(std::string("\0Hidden", 7))), TReadResult::ValidSavegame);
  EXPECT_EQ(reading.info.Description, std::string("\0Hidden", 7));

  // 40 characters come back as 32, the most a description holds.
  ASSERT_EQ(Read(SavegameBuilder().Description(std::string(40, 'n'))), TReadResult::ValidSavegame);
  EXPECT_EQ(reading.info.Description, std::string(32, 'n'));
}

TEST_F(SavegameReaderTest, OnlyTheExactTagAndSizeMatch) {
  auto bytes = SavegameBuilder().Build();
  bytes[41] = std::byte{'A'};  // "WAr2"
  bytes[42] = std::byte{'R'};
  EXPECT_EQ(reading.Read(dir, "upper.sav", bytes), TReadResult::NotWarcraftFile);

  // Built afresh to have the right tag again, so that the one missing byte is the only reason to
  // refuse it.
  bytes = SavegameBuilder().Build();
  bytes.pop_back();
  EXPECT_EQ(reading.Read(dir, "short.sav", bytes), TReadResult::NotWarcraftFile);

  bytes.resize(383295);
  EXPECT_EQ(reading.Read(dir, "long.sav", bytes), TReadResult::NotWarcraftFile);
  EXPECT_FALSE(reading.info.MapValid);
}

}  // namespace
}  // namespace tarvik
