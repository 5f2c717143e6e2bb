// tarvik-info --duplicates on a folder planted with copies: exactly the planted groups, each
// with the sameness that binds it, in the summary and in JSON, and the closing counts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "run_program.h"
#include "support/planted_duplicates.h"
#include "support/test_files.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

using Group = std::set<std::string>;

// wanted gathers the planted paths under each group's label, and the JSON test compares it with
// what the program finds. Files planted without a group must turn up in none.
class DuplicatesTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(folder.Path() / "more");
    for (const test::PlantedFile& file : planted) {
      folder.Write(file.name, file.bytes);
      if (!file.group.empty()) wanted[file.group].insert(folder.File(file.name));
    }
  }

  // The folder goes last, after the options. A test that names single files calls RunProgram
  // itself.
  test::ProgramRun Run(std::vector<std::string> arguments) {
    arguments.push_back(folder.Path().string());
    return test::RunProgram(TARVIK_INFO_PROGRAM, arguments);
  }

  /// The groups wanted, whatever their names.
  std::set<Group> Wanted() const {
    // A set of sets, so neither the order of the groups nor that of their files matters.
    std::set<Group> groups;
    for (const auto& [name, paths] : wanted) groups.insert(paths);
    return groups;
  }

  test::TempDir folder;
  const std::vector<test::PlantedFile> planted = test::PlantedDuplicates();
  std::map<std::string, Group> wanted;
};

TEST_F(DuplicatesTest, JsonGivesExactlyThePlantedGroupsEachWithItsSameness) {
  const auto run = Run({"--duplicates", "--json", "-r"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::set<Group> found;
  std::map<Group, std::string> sameness;
  std::istringstream lines(run.out);
  QJsonObject summary;
  for (std::string line; std::getline(lines, line);) {
    const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
    // The summary is set aside wherever it comes; the other lines must be groups.
    if (object["type"] == "summary") {
      summary = object;
      continue;
    }
    ASSERT_EQ(object["type"].toString(), "duplicates") << line;
    Group group;
    std::set<QString> digests;
    for (const QJsonValue file : object["files"].toArray()) {
      group.insert(file["path"].toString().toStdString());
      digests.insert(file["bytes"].toString());
    }
    found.insert(group);
    sameness[group] = object["sameness"].toString().toStdString();
    // Equal digests collapse in the set, so a size of 1 means byte copies throughout, and then,
    // and only then, must the sameness be bytes.
    EXPECT_EQ(sameness[group] == "bytes", digests.size() == 1) << line;
    // Only the two scenario groups carry a value under map; in the others the key must be there
    // and null.
    const bool scenarios = group == wanted["castle"] || group == wanted["valley"];
    EXPECT_EQ(object["map"].isNull(), !scenarios) << line;
  }
  // Equality of the sets demands both that no planted group is missing and that no false one
  // appears.
  EXPECT_EQ(found, Wanted());
  // The castle group holds byte copies too, yet a group is bound by the sameness that holds for
  // all its files, here the map.
  EXPECT_EQ(sameness[wanted["castle"]], "map");
  EXPECT_EQ(sameness[wanted["valley"]], "bytes");
  EXPECT_EQ(sameness[wanted["siege"]], "bytes");
  EXPECT_EQ(summary["files"].toInt(), static_cast<int>(planted.size()));
  EXPECT_EQ(summary["groups"].toInt(), 4);
  EXPECT_EQ(summary["grouped_files"].toInt(), 6 + 2 + 2 + 2);
  EXPECT_EQ(summary["unreadable"].toInt(), 0);
}

TEST_F(DuplicatesTest, SummaryHasOneBlockAGroupAndNamesTheByteCopiesInASameMapGroup) {
  const auto run = Run({"--duplicates", "-r"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  // Names in byte order: capitals first, and "castle (copy)" before "castle.pud".
  EXPECT_THAT(run.out, HasSubstr("Same map, 6 files:\n  " + folder.File("CASTLE-EN.PUD") + "\n  " +
                                 folder.File("castle (copy).pud") + "\n"));
  // The file named is an earlier one of the block with the same bytes: CASTLE-EN.PUD has only the
  // map in common, so castle (copy).pud is named.
  EXPECT_THAT(run.out, HasSubstr("  " + folder.File("castle.pud") + "  (same bytes as " +
                                 folder.File("castle (copy).pud") + ")\n"));
  EXPECT_THAT(run.out, HasSubstr("Same bytes, 2 files:\n  " + folder.File("more/Valley.PUD") + "\n  " +
                                 folder.File("valley.pud") + "\n\n"));
  EXPECT_THAT(run.out, testing::EndsWith("\n4 groups of duplicates, 12 files in them; " +
                                         std::to_string(planted.size()) + " files examined\n"));
}

// With =terrain the castle's variants join its group: each file says which earlier one has
// its bytes or its map; the other groups stay as they were.
TEST_F(DuplicatesTest, TerrainLevelListsTheVariantsOfOneTerrainAndMarksTheSameMaps) {
  const auto text = Run({"--duplicates=terrain", "-r"});
  ASSERT_EQ(text.exitStatus, 0) << text.err;
  // The eight are the six of the same map plus two variants, one with a unit moved and one with
  // other gold.
  EXPECT_THAT(text.out, HasSubstr("Same terrain, 8 files:\n  " + folder.File("CASTLE-EN.PUD") + "\n  " +
                                  folder.File("castle (copy).pud") + "  (same map as " +
                                  folder.File("CASTLE-EN.PUD") + ")\n"));
  EXPECT_THAT(text.out, HasSubstr("  " + folder.File("castle one unit moved.pud") + "\n"));
  // castle.pud shares its map with CASTLE-EN.PUD and its bytes with castle (copy).pud; the closer
  // tie is the one printed.
  EXPECT_THAT(text.out, HasSubstr("  " + folder.File("castle.pud") + "  (same bytes as " +
                                  folder.File("castle (copy).pud") + ")\n"));
  EXPECT_THAT(text.out, HasSubstr("Same bytes, 2 files:\n  " + folder.File("more/Valley.PUD")));
  // A changed tile is a change of terrain, so that variant stays outside every group.
  EXPECT_THAT(text.out, Not(HasSubstr("one tile changed")));

  const auto json = Run({"--duplicates=terrain", "--json", "-r"});
  ASSERT_EQ(json.exitStatus, 0) << json.err;
  std::istringstream lines(json.out);
  int terrainGroups = 0;
  for (std::string line; std::getline(lines, line);) {
    const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
    if (object["sameness"] != "terrain") continue;
    ++terrainGroups;
    EXPECT_TRUE(object["map"].isNull());
    EXPECT_EQ(object["terrain"].toString().size(), 64);
    std::set<QString> maps;
    for (const QJsonValue file : object["files"].toArray()) maps.insert(file["map"].toString());
    EXPECT_EQ(object["files"].toArray().size(), 8);
    // The six same maps share one value and each variant adds its own: 1 + 1 + 1.
    EXPECT_EQ(maps.size(), 3u) << "the castle, one with a unit moved, one with other gold";
  }
  EXPECT_EQ(terrainGroups, 1);
  // An unknown level is a wrong command line, hence 2 and not 1.
  EXPECT_EQ(Run({"--duplicates=units"}).exitStatus, 2);
}

TEST_F(DuplicatesTest, AFileThatCannotBeOpenedIsNamedWithItsReasonAndGivesStatusOne) {
  // The files are named one by one, since a scan of the folder would not come upon a missing file.
  const auto run = test::RunProgram(TARVIK_INFO_PROGRAM, {"--duplicates", folder.File("castle.pud"),
                                                          folder.File("gone.pud"), folder.File("castle (copy).pud")});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_THAT(run.err, HasSubstr(folder.File("gone.pud") + " cannot be opened: No such file or directory\n"));
  // The missing file does not stop the run: the other two are still grouped, and it counts among
  // the 3 examined.
  EXPECT_THAT(run.out, HasSubstr("Same bytes, 2 files:\n"));
  EXPECT_THAT(run.out, HasSubstr("1 group of duplicates, 2 files in them; 3 files examined, 1 could not be read\n"));
}

}  // namespace
}  // namespace tarvik
