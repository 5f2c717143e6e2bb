// tarvik-info --compare as scripts see it: the text and the JSON object, the exit statuses
// of cmp (0 same, 1 different, 2 trouble) and the difference picture.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>

#include "run_program.h"
#include "samples/map_builder.h"
#include "support/planted_duplicates.h"
#include "support/test_files.h"

namespace tarvik {
namespace {

using samples::SavegameBuilder;
using samples::ScenarioBuilder;
using testing::HasSubstr;
using testing::Not;

// Everything but the start location's column is fixed, so calls with the same startX describe the
// same map. The unit at (startX, 12) is the one the tests expect to be reported as moved.
ScenarioBuilder Castle(std::uint16_t startX = 10) {
  ScenarioBuilder castle(64, 1);
  castle.Description("Castle of the North").Tile(3, 4, 0x0010);
  castle.AddUnit(startX, 12, 0x5E, 0).AddUnit(40, 41, 0x5F, 1).AddUnit(20, 20, 0x5C, 15, 100);
  return castle;
}

// SetUp writes five files around one castle, each for its own degree of sameness: the castle, a
// byte copy, the same with its sections in another order, one with a unit and a tile changed, and
// a savegame.
class CompareTest : public testing::Test {
 protected:
  void SetUp() override {
    castle = folder.Write("castle.pud", Castle().SectionHeaders().Build());
    copy = folder.Write("copy.pud", Castle().SectionHeaders().Build());
    // Both changes keep the length of the file, which the text test relies on when it expects one
    // size for both maps.
    moved = folder.Write("moved.pud", Castle(11).Tile(60, 2, 0x0011).SectionHeaders().Build());
    reordered = folder.Write("reordered.pud",
                             test::ReorderedSections(Castle().SectionHeaders().Build(), {"UNIT", "SIDE", "DIM "}));
    game = folder.Write("game.sav", SavegameBuilder(64, 2).Build());
  }

  // --compare goes in front of the test's arguments, so a list such as {castle} becomes a
  // comparison with one file.
  test::ProgramRun Run(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "--compare");
    return test::RunProgram(TARVIK_INFO_PROGRAM, arguments);
  }

  test::TempDir folder;
  std::string castle, copy, moved, reordered, game;
};

TEST_F(CompareTest, TextSaysTheSamenessAndEachDifferenceWithTheExitStatusOfCmp) {
  const auto same = Run({castle, copy});
  EXPECT_EQ(same.exitStatus, 0) << same.err;
  EXPECT_THAT(same.out, HasSubstr("The same bytes."));
  EXPECT_EQ(same.err, "");

  const auto sameMap = Run({castle, reordered});
  // Other bytes with the same map still count as the same: status 0, not the 1 that cmp would
  // give.
  EXPECT_EQ(sameMap.exitStatus, 0);
  EXPECT_THAT(sameMap.out, HasSubstr("The same map in other bytes"));

  const auto different = Run({castle, moved});
  EXPECT_EQ(different.exitStatus, 1);
  EXPECT_THAT(different.out, HasSubstr("Different maps:\n"));
  // The box names its corner cells inclusively, so one changed cell has the same corner twice.
  EXPECT_THAT(different.out, HasSubstr("  Terrain: 1 cell changed, within (60, 2) to (60, 2)\n"));
  EXPECT_THAT(different.out,
              HasSubstr("  Unit moved: Human Start Location of player 1 (Red) from (10, 12) to (11, 12)\n"));
  EXPECT_EQ(different.err, "");

  // A scenario and a savegame are not compared as maps, so the report names the first differing
  // byte instead of terrain and units.
  const auto bytes = Run({castle, game});
  EXPECT_EQ(bytes.exitStatus, 1);
  EXPECT_THAT(bytes.out, HasSubstr("valid savegame, 383294 bytes"));
  EXPECT_THAT(bytes.out, HasSubstr("Different bytes, the first at offset 1 ("));
}

TEST_F(CompareTest, TextIsEachFileWithItsVerdictThenTheSamenessThenEachDifferenceIndented) {
  const std::string size = std::to_string(std::filesystem::file_size(castle));
  const auto run = Run({castle, moved});
  // The output is compared whole, so an extra line or a changed indent fails here.
  EXPECT_EQ(run.out, "First:  " + castle + "\n        valid scenario, " + size + " bytes\n" +
                     "Second: " + moved + "\n        valid scenario, " + size + " bytes\n" +
                     "Different maps:\n"
                     "  Terrain: 1 cell changed, within (60, 2) to (60, 2)\n"
                     "  Unit moved: Human Start Location of player 1 (Red) from (10, 12) to (11, 12)\n");
  // The name holds the control character 1, which the output must show as the four characters
  // \x01; the full stop ends the escape in the C++ literal.
  const auto missing = Run({castle, folder.File("missing\x01.pud")});
  EXPECT_THAT(missing.out, HasSubstr("Second: " + folder.File("missing\\x01.pud") +
                                     "\n        cannot be read: No such file or directory\n"
                                     "Not compared: a file cannot be read.\n"));
}

TEST_F(CompareTest, JsonIsOneObjectWithTheFilesAndTheDifferences) {
  const auto run = Run({"--json", castle, moved});
  EXPECT_EQ(run.exitStatus, 1) << run.err;
  // One newline in all keeps the object on a single line, for scripts that read line by line.
  ASSERT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
  QJsonParseError error{};
  const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error).object();
  ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out;
  EXPECT_EQ(object["type"].toString(), "comparison");
  EXPECT_EQ(object["sameness"].toString(), "different");
  EXPECT_EQ(object["same"].toBool(), false);
  EXPECT_EQ(object["compared_as"].toString(), "map");
  EXPECT_EQ(object["files"].toArray()[1].toObject()["path"].toString().toStdString(), moved);
  EXPECT_EQ(object["files"].toArray()[1].toObject()["verdict"].toString(), "ValidScenario");
  const QJsonObject differences = object["differences"].toObject();
  // isNull is false for a key that is absent, so these hold only when the program writes the key
  // with an explicit null.
  EXPECT_TRUE(differences["dimensions"].isNull());
  EXPECT_TRUE(differences["description"].isNull());
  EXPECT_EQ(differences["terrain"].toObject()["cells_changed"].toInt(), 1);
  EXPECT_EQ(differences["terrain"].toObject()["box"].toObject()["left"].toInt(), 60);
  const QJsonArray movedUnits = differences["units_moved"].toArray();
  ASSERT_EQ(movedUnits.size(), 1);
  EXPECT_EQ(movedUnits[0].toObject()["before"].toObject()["x"].toInt(), 10);
  EXPECT_EQ(movedUnits[0].toObject()["after"].toObject()["x"].toInt(), 11);
  EXPECT_EQ(movedUnits[0].toObject()["after"].toObject()["type_name"].toString(), "Human Start Location");
  EXPECT_TRUE(differences["units_added"].toArray().isEmpty());
  EXPECT_TRUE(differences["units_removed"].toArray().isEmpty());

  const auto same = Run({"--json", castle, copy});
  const QJsonObject sameObject = QJsonDocument::fromJson(QByteArray::fromStdString(same.out)).object();
  EXPECT_EQ(sameObject["sameness"].toString(), "bytes");
  EXPECT_TRUE(sameObject["first_difference"].isNull());
}

TEST_F(CompareTest, AFileThatCannotBeReadOrAWrongCommandLineGiveStatusTwo) {
  const auto missing = Run({castle, folder.File("missing.pud")});
  EXPECT_EQ(missing.exitStatus, 2);
  EXPECT_THAT(missing.err, HasSubstr("missing.pud: No such file or directory"));
  EXPECT_THAT(missing.out, HasSubstr("Not compared"));

  // Wrong counts of files, and options that --compare does not take: each must print the usage on
  // the error stream and nothing on standard output.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{castle}, {castle, copy, moved}, {"-r", castle, copy}, {"--trace", castle, copy},
        {"--duplicates", castle, copy}, {"--bogus", castle, copy}}) {
    const auto run = Run(arguments);
    EXPECT_EQ(run.exitStatus, 2) << arguments.front();
    EXPECT_THAT(run.err, HasSubstr("Usage:")) << arguments.front();
    EXPECT_EQ(run.out, "") << arguments.front();
  }
}

TEST_F(CompareTest, PngShowsTheSecondMapDimmedWithWhatChangedLit) {
  const std::string picture = folder.File("difference.png");
  const auto run = Run({"--png", picture, castle, moved});
  EXPECT_EQ(run.exitStatus, 1) << run.err;
  const QImage image(QString::fromStdString(picture));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(512, 512));
  // A map of 64 cells on 512 pixels gives 8 a cell, and 4 more reaches the middle: cell (60, 2) is
  // sampled at pixel (484, 20).
  constexpr int kCell = 512 / 64;
  EXPECT_EQ(image.pixelColor(60 * kCell + 4, 2 * kCell + 4), QColor(255, 255, 255)) << "the changed cell";
  // For the unit only one channel is checked at each place, red at the old one, pixel (84, 100),
  // and green at the new one, pixel (92, 100).
  EXPECT_EQ(image.pixelColor(10 * kCell + 4, 12 * kCell + 4).red(), 255) << "where the start location was";
  EXPECT_EQ(image.pixelColor(11 * kCell + 4, 12 * kCell + 4).green(), 255) << "where it stands now";

  const std::string none = folder.File("none.png");
  // The game compared with itself has no difference to report; asking for a picture it cannot have
  // makes the status 2, and no file may be left.
  const auto savegames = Run({"--png", none, game, game});
  EXPECT_EQ(savegames.exitStatus, 2);
  EXPECT_THAT(savegames.err, HasSubstr("not both scenario maps"));
  EXPECT_FALSE(std::filesystem::exists(none));
}

}  // namespace
}  // namespace tarvik
