// The rows of the real maps players made, field by field as `tarvik-info --json -r` gives
// them for the same files.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>
#include <sstream>

#include "index_runs.h"
#include "run_program.h"

namespace tarvik::collection {
namespace {

namespace fs = std::filesystem;

// Indexes the real maps from memory, runs the tarvik-info program over the same folders and
// compares the two file by file. The index's rows are keyed by relative path, then each line of
// the program's output looks up its row. Both sides must agree on every field compared and on the
// number of files.
TEST(RealDataRows, AreWhatTarvikInfoSaysOfTheSameFiles) {
  TARVIK_REQUIRE_REALDATA(realdata);
  // The same files in the in-memory file system, under the same relative paths.
  const test::TempDir cache;
  platform::MemoryFileSystem fileSystem;
  for (const char* folder : {"war2tools", "wargus"})
    for (const auto& entry : fs::directory_iterator(realdata / folder))
      fileSystem.AddFile("/real/" + std::string(folder) + "/" + entry.path().filename().string(),
                         test::ReadFileBytes(entry.path()));
  CollectionIndex index("/real", test::MemoryOptions(fileSystem, cache));
  index.Start();
  test::RunToEnd(index);
  std::map<std::string, CollectionRow> rows;
  // Cuts the six characters of "/real/": "/real/wargus/x.pud" becomes "wargus/x.pud", the form in
  // which the program names its files.
  for (const CollectionRow& row : index.Rows()) rows[row.path.substr(6)] = row;

  const auto run = test::RunProgram(TARVIK_INFO_PROGRAM, {"--json", "-r", "war2tools", "wargus"}, realdata);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  std::istringstream lines(run.out);
  std::size_t compared = 0;
  for (std::string line; std::getline(lines, line);) {
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
    // The output holds one JSON object per line, and those of other types describe no file.
    if (json["type"].toString() != "file") continue;
    const std::string path = json["path"].toString().toStdString();
    SCOPED_TRACE(path);
    ASSERT_TRUE(rows.contains(path));
    const CollectionRow& row = rows.at(path);
    EXPECT_EQ(row.verdictName, json["verdict"].toString().toStdString());
    EXPECT_EQ(row.error, json["error"].toString().toStdString());
    // In Qt a missing key reads as an empty object and then as an empty string, so a file without
    // damage needs a row with empty damage fields.
    EXPECT_EQ(row.damageId, json["damage"].toObject()["id"].toString().toStdString());
    EXPECT_EQ(row.damageText, json["damage"].toObject()["text"].toString().toStdString());
    EXPECT_EQ(row.description, json["description"].toString().toStdString());
    EXPECT_EQ(row.era, json["era"].toString().toStdString());
    EXPECT_EQ(row.tileset, json["tileset"].toInt());
    EXPECT_EQ(row.mapSize, json["dimension"].toInt());
    EXPECT_EQ(row.version, json["version"].toInt());
    EXPECT_EQ(row.fileSize, json["file_size"].toInteger());
    EXPECT_EQ(row.goldMines, json["gold_mines"].toInt());
    EXPECT_EQ(row.goldTotal, json["gold_total"].toInteger());
    int humans = 0;
    for (const QJsonValue player : json["players"].toArray()) humans += player.toObject()["owner_name"] == "Person";
    EXPECT_EQ(row.humanPlayers, humans);
    ++compared;
  }
  // The loop catches files without a row; this catches rows the program never mentioned. The fixed
  // count below keeps the test from passing on an empty or partial set.
  EXPECT_EQ(compared, rows.size());
  EXPECT_EQ(compared, 26u);
}

}  // namespace
}  // namespace tarvik::collection
