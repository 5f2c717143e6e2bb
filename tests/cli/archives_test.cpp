// tarvik-info -r through archives on disk, as collectors keep them: maps with their readmes
// and folders in zips, 7z and tar.gz files, beside bad archives of every kind. Each member
// gets its verdict or its reason, and nothing is written anywhere.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "run_program.h"
#include "samples/archive_builder.h"
#include "samples/map_builder.h"
#include "support/test_files.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;
using samples::ArchiveEntry;
using samples::ArchiveFormat;
using samples::BuildArchive;
using samples::FileEntry;
using samples::FolderEntry;
using samples::LinkEntry;
using testing::HasSubstr;

/// Every file and folder under `root`, with its size and last write: what a run may not
/// change.
std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> Snapshot(const fs::path& root) {
  std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> entries;
  // The iterator yields what lies below root but not root itself, so a new file directly in root
  // shows as a new key and not as a changed time.
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const bool file = entry.is_regular_file();
    // Folders get size 0, since file_size has no portable meaning for them; their write time still
    // shows an entry added or removed inside.
    entries[entry.path().string()] = {file ? entry.file_size() : 0, entry.last_write_time()};
  }
  return entries;
}

/// The text of `json` from after `key` up to the next quote; empty when `key` is absent.
std::string After(const std::string& json, const std::string& key) {
  const auto at = json.find(key);
  if (at == std::string::npos) return {};
  const auto from = at + key.size();
  // Without a closing quote, find gives npos and the huge count makes substr run to the end of the
  // text. An escaped quote would end the value early.
  return json.substr(from, json.find('"', from) - from);
}

/// The verdict or the reason of each file of a JSON run, by path (the paths here need no
/// escapes).
std::map<std::string, std::string> Outcomes(const std::string& json) {
  std::map<std::string, std::string> outcomes;
  std::istringstream lines(json);
  for (std::string line; std::getline(lines, line);) {
    // The run prints one JSON object a line, and records of other types are passed over here.
    if (!line.starts_with(R"({"type":"file")")) continue;
    const std::string reason = After(line, R"("open_error":")");
    // A second record for one path overwrites the first. A refused link becomes CannotOpen, a
    // space, then its reason in quotes; without a reason the verdict stands alone.
    outcomes[After(line, R"("path":")")] =
        After(line, R"("verdict":")") + (reason.empty() ? "" : " \"" + reason + "\"");
  }
  return outcomes;
}

// The archives' bytes are built once into statics that the tests only read. Each test is a new
// fixture object with folders of its own, and SetUp writes the archives out afresh, so files a
// test adds stay its own.
class ArchivesTest : public testing::Test {
 protected:
  /// The archives, written once for all tests: 7z compression takes its time.
  static void SetUpTestSuite() {
    forest = samples::ScenarioBuilder(32, 0).Description("Forest").Build();
    const auto winter = samples::ScenarioBuilder(64, 1).Description("Winter").Build();
    const auto game = samples::SavegameBuilder(32, 2).Build();
    // The savegame must stay last: cut.zip below loses its tail, which then falls into game.sav
    // and leaves the maps before it whole.
    const std::vector<ArchiveEntry> maps = {
        FolderEntry("maps/"),
        FileEntry("maps/forest.pud", forest),
        FileEntry("maps/readme.txt", std::vector<std::byte>(300, std::byte{'r'})),
        FolderEntry("maps/old/"),
        FileEntry("maps/old/winter.PUD", winter),
        FileEntry("game.sav", game),
    };
    std::vector<ArchiveEntry> collection = maps;
    collection.push_back(FileEntry("../up.pud", forest));
    collection.push_back(FileEntry("/abs.pud", forest));
    collection.push_back(LinkEntry("link.pud", "maps/forest.pud"));
    // A buffer of 65,536 zero bytes stands for 256 times its length, 16,777,216 bytes, which is
    // the size the JSON must report.
    ArchiveEntry bomb = FileEntry("bomb.pud", std::vector<std::byte>(1 << 16));
    bomb.repeatTo = 16u << 20;  // 16 MiB of zeros
    collection.push_back(bomb);
    // Stored members keep their length, so cutting 100,000 bytes takes a known stretch of the
    // data; compressed, the whole archive could be smaller than the cut, and the unsigned
    // subtraction would wrap.
    std::vector<std::byte> cut = BuildArchive(ArchiveFormat::ZipStored, maps);
    cut.resize(cut.size() - 100'000);  // the central directory and the end of the save
    archives = {
        {"collection.zip", BuildArchive(ArchiveFormat::ZipDeflated, collection)},
        {"more/maps.7z", BuildArchive(ArchiveFormat::SevenZip, maps)},
        {"more/maps.TAR.GZ", BuildArchive(ArchiveFormat::TarGz, maps)},
        {"secret.zip", BuildArchive(ArchiveFormat::ZipDeflated, {FileEntry("secret.pud", forest)}, "password", "aes256")},
        {"cut.zip", cut},
        {"foreign.zip", std::vector<std::byte>(5000, std::byte{'x'})},
    };
  }

  void SetUp() override {
    // The names in archives include more/, so that folder must stand before the writes; loose
    // stays empty until a test fills it.
    fs::create_directories(folder.Path() / "more");
    fs::create_directories(folder.Path() / "loose");
    for (const auto& [name, bytes] : archives) folder.Write(name, bytes);
  }

  // env takes assignments before the program's name, so TMPDIR comes first, then the program, then
  // the test's own arguments. The variable reaches only this run and not the test process.
  test::ProgramRun Run(std::vector<std::string> arguments) {
    // A working folder and a temporary folder of its own, which must stay empty.
    arguments.insert(arguments.begin(), {"TMPDIR=" + temporary.Path().string(), TARVIK_INFO_PROGRAM});
    return test::RunProgram("/usr/bin/env", arguments, working.Path());
  }

  std::string In(const std::string& member) const { return folder.File(member); }

  static inline std::vector<std::byte> forest;
  static inline std::map<std::string, std::vector<std::byte>> archives;
  test::TempDir folder, working, temporary;
};

TEST_F(ArchivesTest, RecursiveRunExaminesEveryMemberAndSaysWhyTheBadOnesAreNotRead) {
  const auto before = Snapshot(folder.Path());
  const auto run = Run({"-r", "--json", folder.Path().string()});
  EXPECT_EQ(run.exitStatus, 1) << "members that cannot be read";

  const std::string reachOut = R"( "Name leads outside the archive, not read")";
  // The whole map is compared, so an unlisted record fails too: readme.txt and foreign.zip must
  // give no file record. A path is the archive, then !/, then the member's name as stored, which
  // is why /abs.pud shows two slashes.
  const std::map<std::string, std::string> expected = {
      {In("collection.zip!/maps/forest.pud"), "ValidScenario"},
      {In("collection.zip!/maps/old/winter.PUD"), "ValidScenario"},
      {In("collection.zip!/game.sav"), "ValidSavegame"},
      {In("collection.zip!/../up.pud"), "CannotOpen" + reachOut},
      {In("collection.zip!//abs.pud"), "CannotOpen" + reachOut},
      {In("collection.zip!/link.pud"), R"(CannotOpen "Link inside the archive, not followed")"},
      {In("collection.zip!/bomb.pud"), "NotWarcraftFile"},
      {In("cut.zip!/maps/forest.pud"), "ValidScenario"},
      {In("cut.zip!/maps/old/winter.PUD"), "ValidScenario"},
      {In("cut.zip!/game.sav"), R"(CannotOpen "Damaged inside the archive: Truncated ZIP file data")"},
      {In("more/maps.7z!/maps/forest.pud"), "ValidScenario"},
      {In("more/maps.7z!/maps/old/winter.PUD"), "ValidScenario"},
      {In("more/maps.7z!/game.sav"), "ValidSavegame"},
      {In("more/maps.TAR.GZ!/maps/forest.pud"), "ValidScenario"},
      {In("more/maps.TAR.GZ!/maps/old/winter.PUD"), "ValidScenario"},
      {In("more/maps.TAR.GZ!/game.sav"), "ValidSavegame"},
      {In("secret.zip!/secret.pud"), R"(CannotOpen "Encrypted inside the archive; Tarvik asks no passphrase")"},
  };
  EXPECT_EQ(Outcomes(run.out), expected);
  EXPECT_THAT(run.out, HasSubstr(R"("file_size":16777216)")) << "the bomb's declared size";
  // cut.zip yields records for the members before the cut and is still reported as an archive that
  // cannot be read; only foreign.zip has its reason checked here.
  EXPECT_THAT(run.err, HasSubstr("cannot read archive " + In("cut.zip") + ": "));
  EXPECT_THAT(run.err, HasSubstr("cannot read archive " + In("foreign.zip") + ": Unrecognized archive format"));

  EXPECT_EQ(Snapshot(folder.Path()), before) << "the archives' folder is as it was";
  EXPECT_TRUE(fs::is_empty(working.Path())) << "nothing extracted into the working folder";
  EXPECT_TRUE(fs::is_empty(temporary.Path())) << "nothing extracted into the temporary folder";
}

TEST_F(ArchivesTest, ANameGivenTwiceIsOnePathThatOpensItsFirstMember) {
  test::TempDir twice;
  const auto other = samples::ScenarioBuilder(32, 1).Description("Second of the name").Build();
  // A zip has a directory of its members and a tar is read in sequence, so both formats are tested
  // for the same choice. The two descriptions tell which member was opened.
  for (const ArchiveFormat format : {ArchiveFormat::ZipDeflated, ArchiveFormat::TarGz}) {
    const std::vector<std::byte> bytes = BuildArchive(format, {FileEntry("map.pud", forest), FileEntry("map.pud", other)});
    const fs::path path = twice.Path() / (format == ArchiveFormat::TarGz ? "twice.tar.gz" : "twice.zip");
    // The stream is a temporary, closed at the end of this statement, so the bytes are written out
    // before the program runs.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  const auto run = Run({"-r", "--json", twice.Path().string()});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  for (const char* archive : {"twice.tar.gz", "twice.zip"}) {
    SCOPED_TRACE(archive);
    const std::string path = twice.File(archive) + "!/map.pud";
    std::size_t records = 0;
    // The lines are counted here because Outcomes would merge two records of one path and hide a
    // repeat.
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);)
      if (After(line, R"("path":")") == path) {
        ++records;
        EXPECT_THAT(line, HasSubstr(R"("description":"Forest")"));
      }
    EXPECT_EQ(records, 1u);
  }
}

TEST_F(ArchivesTest, AMemberCanBeNamedOnTheCommandLine) {
  const auto run = Run({"--json", In("more/maps.7z!/maps/old/winter.PUD"), In("collection.zip!/link.pud"),
                        In("collection.zip!/maps/missing.pud")});
  // One valid map does not outweigh the two members that cannot be opened.
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(Outcomes(run.out),
            (std::map<std::string, std::string>{
                {In("more/maps.7z!/maps/old/winter.PUD"), "ValidScenario"},
                {In("collection.zip!/link.pud"), R"(CannotOpen "Link inside the archive, not followed")"},
                {In("collection.zip!/maps/missing.pud"), R"(CannotOpen "No such file in the archive")"}}));
  EXPECT_THAT(run.out, HasSubstr(R"("description":"Winter")"));
}

TEST_F(ArchivesTest, AnArchiveWithoutRecursionIsAFileWithAHint) {
  const auto run = Run({In("collection.zip")});
  // A plain file that is no map is no failure, so the status stays 0 and the hint goes to the
  // error stream.
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_THAT(run.out, HasSubstr("no Warcraft II file"));
  EXPECT_THAT(run.err, HasSubstr(In("collection.zip") + " is an archive; --recursive examines the maps in it"));
}

TEST_F(ArchivesTest, DuplicatesAndPicturesReachIntoArchives) {
  folder.Write("loose/forest.pud", forest);
  const auto duplicates = Run({"-r", "--duplicates", In("loose"), In("more/maps.7z")});
  EXPECT_EQ(duplicates.exitStatus, 0) << duplicates.err;
  EXPECT_THAT(duplicates.out, HasSubstr(In("loose/forest.pud")));
  EXPECT_THAT(duplicates.out, HasSubstr(In("more/maps.7z!/maps/forest.pud")));

  const auto pictures = Run({"-r", "--png", working.Path().string(), In("more/maps.TAR.GZ")});
  EXPECT_EQ(pictures.exitStatus, 0) << pictures.err;
  // The pictures are named after the member alone, without its archive or folders:
  // maps/old/winter.PUD gives winter.PUD.units.png.
  for (const char* name : {"forest.pud.combined.png", "winter.PUD.units.png", "game.sav.terrain.png"})
    EXPECT_TRUE(fs::exists(working.Path() / name)) << name;
}

TEST_F(ArchivesTest, TheGalleryAndTheComparisonReachIntoArchives) {
  folder.Write("loose/forest.pud", forest);
  // Neither path needs -r, since a member's path opens by itself. Status 0 means the two are the
  // same.
  const auto same = Run({"--compare", In("loose/forest.pud"), In("more/maps.7z!/maps/forest.pud")});
  EXPECT_EQ(same.exitStatus, 0) << same.err;

  const fs::path gallery = working.Path() / "gallery";
  const auto written = Run({"-r", "--gallery", gallery.string(), In("more/maps.7z")});
  EXPECT_EQ(written.exitStatus, 0) << written.err;
  std::ifstream index(gallery / "index.html");
  // The empty braces are the end-of-stream iterator. A missing index gives empty text, and both
  // searches below fail.
  const std::string html{std::istreambuf_iterator<char>(index), {}};
  for (const char* description : {"Forest", "Winter"}) EXPECT_THAT(html, HasSubstr(description));
}

}  // namespace
}  // namespace tarvik
