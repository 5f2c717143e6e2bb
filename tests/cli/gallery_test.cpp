// The gallery's writer: texts from files escaped wherever they land, safe and unique file
// names, the manifest read back as written, the groups marked, and a second run that
// rewrites exactly the files of what changed and removes only what the gallery wrote.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "cli/examine_files.h"
#include "cli/gallery_manifest.h"
#include "cli/gallery_pages.h"
#include "cli/gallery_writer.h"
#include "cli/html_text.h"
#include "examine/examination.h"
#include "minimap/renderer.h"
#include "platform/file_system.h"
#include "png/png_export.h"
#include "samples/map_builder.h"
#include "support/test_files.h"

namespace tarvik::cli {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;
using testing::UnorderedElementsAre;
using testing::UnorderedElementsAreArray;

TEST(HtmlTextTest, EscapesMarkupControlsAndBytesThatAreNoUtf8) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"plain", "plain"},
      {"<b>&\"q\"'s</b>", "&lt;b&gt;&amp;&quot;q&quot;&#39;s&lt;/b&gt;"},
      {"\xC3\x85land \xE2\x80\x94 ok", "\xC3\x85land \xE2\x80\x94 ok"},        // UTF-8 kept
      {"a\xFF" "b\xC3", "a\xEF\xBF\xBD" "b\xEF\xBF\xBD"},                      // stray and cut off
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                // a surrogate
      {"x\x01y\x7F" "z\xC2\x85", "x\xEF\xBF\xBDy\xEF\xBF\xBDz\xEF\xBF\xBD"},  // C0, DEL, C1
      {"tab\tline\n", "tab\tline\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(HtmlText(c.in), c.out) << c.in;
}

TEST(UniqueFileStemTest, NamesAreSafeStableAndUnique) {
  std::set<std::string> taken;
  const std::string weird = UniqueFileStem("maps/<Big> & \"Bad\".PUD", taken);
  EXPECT_THAT(weird, testing::MatchesRegex("_big_____bad_\\.pud-[0-9a-f]{8}"));
  EXPECT_THAT(UniqueFileStem("x/.hidden.pud", taken), testing::StartsWith("_hidden.pud-"));
  EXPECT_THAT(UniqueFileStem("x/\xFF\xFE.pud", taken), testing::StartsWith("__.pud-"));
  EXPECT_THAT(UniqueFileStem("folder/", taken), testing::StartsWith("map-"));
  EXPECT_EQ(UniqueFileStem(std::string(300, 'a'), taken).size(), 40u + 1 + 8);

  // The same path again, as when a name is taken: longer digests, then a counter.
  std::set<std::string> again;
  const std::string first = UniqueFileStem("maps/<Big> & \"Bad\".PUD", again);
  EXPECT_EQ(first, weird);
  std::set<std::string> seen{first};
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(seen.insert(UniqueFileStem("maps/<Big> & \"Bad\".PUD", again)).second);
}

GalleryMap SampleMap(const std::string& path, TReadResult result = TReadResult::ValidScenario) {
  GalleryMap map;
  map.path = path;
  map.size = 1234;
  map.modified = 1'700'000'000'123'456'789;
  map.stem = "sample-0123abcd";
  map.pictures = true;
  map.result = result;
  map.info.Description = "Caf\xE9 <script>alert(1)</script>";  // Windows-1252
  map.info.Dimension = 64;
  map.info.Tileset = 2;
  map.info.Version = 19;
  map.info.FileSize = 1234;
  map.info.Players[0] = {1, 5, 3, 2000, 1000, 500};
  map.info.Players[1] = {0, 4, 7, 1500, 0, 250};
  map.info.GoldMines = 2;
  map.identity = MapIdentity{};
  map.identity->bytes[0] = 7;
  map.identity->map = Sha256::Digest{};
  return map;
}

TEST(GalleryManifestTest, ReadsBackWhatItWrote) {
  GalleryMap weird = SampleMap("dir/\xFF\tname\n<&>.pud");
  GalleryMap unread = SampleMap("gone.sav");
  unread.size = -1;
  unread.result.reset();
  unread.identity.reset();
  unread.pictures = false;
  unread.error = "Input/output error";
  const auto parsed = ParseManifest(ManifestText({weird, unread}));
  ASSERT_TRUE(parsed);
  ASSERT_EQ(parsed->size(), 2u);
  const GalleryMap& back = (*parsed)[0];
  EXPECT_EQ(back.path, weird.path);
  EXPECT_EQ(back.modified, weird.modified);
  EXPECT_EQ(back.info.Description, weird.info.Description);
  EXPECT_EQ(back.info.Players[1].Lumber, 250);
  EXPECT_EQ(back.identity->bytes, weird.identity->bytes);
  EXPECT_EQ(back.identity->map, weird.identity->map);
  EXPECT_FALSE(back.identity->terrain);
  EXPECT_EQ(ManifestText(*parsed), ManifestText({weird, unread}));
  EXPECT_FALSE((*parsed)[1].result);
  EXPECT_EQ((*parsed)[1].error, "Input/output error");
}

TEST(GalleryManifestTest, RefusesDamagedText) {
  const std::string good = ManifestText({SampleMap("a.pud")});
  // Stems that are no names the gallery gives: a path out of its folder, a name that a
  // zero byte cuts short to "maps/sam" (which a run would remove), capitals.
  auto withStem = [&good](const char* hex) {
    std::string text = good;
    return text.replace(text.find("\tx73616d706c65"), 14, std::string("\t") + hex);
  };
  for (const std::string& damaged :
       {std::string("not a manifest\n"), good.substr(0, good.size() - 30), good.substr(0, good.size() - 1) + "\t5\n",
        withStem("x2e2e2f657663") /* ../evc */, withStem("x73616d00706c65") /* sam\0ple */,
        withStem("x53414d504c45") /* SAMPLE */})
    EXPECT_FALSE(ParseManifest(damaged)) << damaged;
}

TEST(GalleryPagesTest, TextsFromFilesAreEscapedInTheIndexAndTheMapsPage) {
  const GalleryMap map = SampleMap("dir/<img src=x onerror=alert(1)>&\"'\xFF.pud");
  for (const std::string& html : {IndexHtml({map}), MapPageHtml(map)}) {
    EXPECT_THAT(html, Not(HasSubstr("<script>alert")));
    EXPECT_THAT(html, Not(HasSubstr("<img src=x")));
    EXPECT_THAT(html, HasSubstr("Caf\xC3\xA9 &lt;script&gt;alert(1)&lt;/script&gt;"));
    EXPECT_THAT(html, HasSubstr("&lt;img src=x onerror=alert(1)&gt;&amp;&quot;&#39;\xEF\xBF\xBD.pud"));
  }
  const std::string page = MapPageHtml(map);
  EXPECT_THAT(page, HasSubstr("<img class=\"strip terrain\" src=\"sample-0123abcd.png\" alt=\"Terrain of "));
  EXPECT_THAT(page, HasSubstr("<caption>Players</caption>"));
  EXPECT_THAT(page, HasSubstr("<tr><th scope=\"row\">1 Red</th><td>Orc</td><td>Person</td><td>3</td>"
                              "<td>2000</td><td>500</td><td>1000</td></tr>"));
  EXPECT_THAT(IndexHtml({map}), HasSubstr("<p id=\"count\" role=\"status\" aria-live=\"polite\">1 of 1 map</p>"));
}

TEST(GalleryPagesTest, RowsPastTheFirstPageStartHiddenAndShowWithoutScript) {
  const std::vector<GalleryMap> maps(501, SampleMap("a.pud"));
  const std::string html = IndexHtml(maps);
  EXPECT_THAT(html, HasSubstr("<tr data-i=\"499\"><td"));
  EXPECT_THAT(html, HasSubstr("<tr data-i=\"500\" hidden><td"));
  EXPECT_THAT(html, HasSubstr("<noscript><style>#maps tbody tr[hidden] { display: table-row; }</style></noscript>"));
  EXPECT_THAT(html, HasSubstr("501 of 501 maps"));
}

TEST(GalleryPagesTest, MarksSameBytesSameMapAndVariantGroups) {
  auto identified = [](const std::string& path, std::uint8_t bytes, std::optional<std::uint8_t> map,
                       std::optional<std::uint8_t> terrain, TReadResult result = TReadResult::ValidScenario) {
    GalleryMap file = SampleMap(path, result);
    file.identity = MapIdentity{};
    file.identity->bytes.fill(bytes);
    if (map) file.identity->map = Sha256::Digest{}, file.identity->map->fill(*map);
    if (terrain) file.identity->terrain = Sha256::Digest{}, file.identity->terrain->fill(*terrain);
    return file;
  };
  const std::vector<GalleryMap> maps = {
      identified("a.pud", 1, 10, 100),          // same map as b; variant of c, d
      identified("b.pud", 2, 10, 100),
      identified("c.pud", 3, 11, 100),
      identified("d.pud", 4, 12, 100),
      identified("e.sav", 5, {}, {}, TReadResult::ValidSavegame),  // same bytes as f
      identified("f.sav", 5, {}, {}, TReadResult::ValidSavegame),
      identified("g.pud", 6, 13, 101),          // alone
      identified("h.pud", 7, 14, 102),          // same map and terrain as i: no variants
      identified("i.pud", 8, 14, 102),
      identified("j.txt", 9, {}, {}, TReadResult::NotWarcraftFile),  // never grouped
      identified("k.txt", 9, {}, {}, TReadResult::NotWarcraftFile),
  };
  std::vector<std::string> texts;
  for (const GroupMark& mark : MarkGroups(maps)) texts.push_back(mark.text);
  EXPECT_THAT(texts, testing::ElementsAre("same map, group 1; variants, set 1", "same map, group 1; variants, set 1",
                                          "variants, set 1", "variants, set 1", "same bytes, group 2",
                                          "same bytes, group 2", "", "same map, group 3", "same map, group 3", "",
                                          ""));
}

/// A folder of maps and a gallery of them, written again as the maps change.
class GalleryWriterTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"alpha.pud", "beta.pud", "gamma.pud"}) WriteMap(name, name);
  }

  void WriteMap(const std::string& name, const std::string& description) {
    maps.Write(name, samples::ScenarioBuilder(32).Description(description).Owner(0, 5).Owner(1, 4).Build());
  }

  std::vector<std::string> Files() const {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(maps.Path())) files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
  }

  GalleryOutcome Write() { return WriteGallery(out.Path().string(), Files(), CommandLineReading()); }

  /// Every file in the gallery's folder and its modification time.
  std::map<std::string, fs::file_time_type> Times() const {
    std::map<std::string, fs::file_time_type> times;
    for (const auto& entry : fs::recursive_directory_iterator(out.Path()))
      if (entry.is_regular_file()) times[fs::relative(entry.path(), out.Path()).string()] = entry.last_write_time();
    return times;
  }

  /// The files of the map named `name` in the gallery, from its manifest.
  std::vector<std::string> FilesOf(const std::string& name) const {
    std::ifstream stream(out.Path() / kManifestName, std::ios::binary);
    const auto manifest = ParseManifest(std::string(std::istreambuf_iterator<char>(stream), {}));
    if (manifest)
      for (const GalleryMap& map : *manifest)
        if (map.path == maps.File(name)) return FilesOfMap(map);
    return {};
  }

  /// Lets the next write stand out by its modification time on any file system.
  static void Tick() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

  test::TempDir maps, out;
};

TEST_F(GalleryWriterTest, FirstRunWritesTheIndexAndEveryMapsPageAndPictures) {
  const GalleryOutcome outcome = Write();
  ASSERT_EQ(outcome.failure, "");
  EXPECT_EQ(outcome.maps, 3);
  EXPECT_EQ(outcome.examined, 3);
  EXPECT_TRUE(outcome.problems.empty());
  EXPECT_EQ(outcome.written.size(), 3u * 2 + 4);  // pages and pictures; index, css, js, manifest
  for (const char* name : {"alpha.pud", "beta.pud", "gamma.pud"}) {
    ASSERT_EQ(FilesOf(name).size(), 2u) << name;
    for (const std::string& file : FilesOf(name)) EXPECT_TRUE(fs::exists(out.Path() / file)) << file;
  }
}

// The pages show each third of the strip as one picture: its order is theirs.
TEST_F(GalleryWriterTest, AMapsStripHoldsUnitsOverTerrainTerrainAndUnitsInThatOrder) {
  ASSERT_EQ(Write().failure, "");
  const examine::Examination examination = examine::Examine(maps.File("beta.pud"), platform::RealFileSystem(), {},
                                                            examine::Drawing::Pictures, examine::Identify::No);
  ASSERT_TRUE(examination.pictures);
  Image strip(3 * kMinimapSize, kMinimapSize);
  int left = 0;
  for (const Image* picture :
       {&examination.pictures->Combined, &examination.pictures->Terrain, &examination.pictures->Units}) {
    for (int y = 0; y < kMinimapSize; ++y)
      for (int x = 0; x < kMinimapSize; ++x) strip.SetPixel(left + x, y, picture->Pixel(x, y));
    left += kMinimapSize;
  }
  const std::vector<std::string> files = FilesOf("beta.pud");
  ASSERT_EQ(files.size(), 2u);
  std::ifstream stream(out.Path() / files[1], std::ios::binary);
  const std::string written(std::istreambuf_iterator<char>(stream), {});
  const std::vector<std::byte> expected = png::EncodePng(strip, png::Compression::Fast);
  EXPECT_EQ(written, std::string(reinterpret_cast<const char*>(expected.data()), expected.size()));
}

// A gallery written before the strips kept three picture files a map: the next run draws
// each map's strip, takes the three files away and leaves the folder as a new gallery's.
TEST_F(GalleryWriterTest, AGalleryOfThreePictureFilesAMapIsWrittenAgainAsStrips) {
  ASSERT_EQ(Write().failure, "");
  const auto asWritten = Times();
  const fs::path manifest = out.Path() / kManifestName;
  std::string text;
  {
    std::ifstream stream(manifest, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(stream), {});
  }
  // The first version's lines: no quick keys, and the identity without its size.
  std::istringstream lines(text);
  std::string line, firstVersion = "tarvik-gallery-manifest 1\n";
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    for (std::size_t at = 0, end; at <= line.size(); at = end + 1) {
      end = std::min(line.find('\t', at), line.size());
      fields.push_back(line.substr(at, end - at));
    }
    fields.erase(fields.begin() + 3, fields.begin() + 8);
    fields.erase(fields.begin() + 4);
    for (std::size_t i = 0; i < fields.size(); ++i) firstVersion += (i ? "\t" : "") + fields[i];
    firstVersion += "\n";
  }
  std::ofstream(manifest, std::ios::binary | std::ios::trunc) << firstVersion;
  std::vector<std::string> oldFiles;
  for (const char* name : {"alpha.pud", "beta.pud", "gamma.pud"}) {
    const std::vector<std::string> files = FilesOf(name);
    ASSERT_EQ(files.size(), 4u) << name;
    fs::remove(out.Path() / (files[0].substr(0, files[0].size() - 5) + ".png"));
    for (std::size_t i = 1; i < files.size(); ++i) {
      std::ofstream(out.Path() / files[i]) << "an old picture";
      oldFiles.push_back(files[i]);
    }
  }

  const GalleryOutcome outcome = Write();
  ASSERT_EQ(outcome.failure, "");
  EXPECT_EQ(outcome.examined, 3);
  EXPECT_THAT(outcome.removed, UnorderedElementsAreArray(oldFiles));
  std::set<std::string> now, before;
  for (const auto& [file, time] : Times()) now.insert(file);
  for (const auto& [file, time] : asWritten) before.insert(file);
  EXPECT_EQ(now, before);
  EXPECT_EQ(FilesOf("alpha.pud").size(), 2u);
}

TEST_F(GalleryWriterTest, SecondRunRewritesOnlyTheChangedMapsFilesAndTheIndex) {
  // Another description changes the page alone; a unit more, the pictures too.
  const struct {
    const char* change;
    std::vector<std::uint8_t> units;
    bool picturesChange;
  } cases[] = {{"another description", {}, false}, {"a gold mine more", {92}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    ASSERT_EQ(Write().failure, "");
    const auto before = Times();
    Tick();
    samples::ScenarioBuilder beta(32);
    beta.Description(std::string("beta, ") + c.change).Owner(0, 5).Owner(1, 4);
    for (const std::uint8_t type : c.units) beta.AddUnit(3, 4, type, 15);
    maps.Write("beta.pud", beta.Build());
    const GalleryOutcome outcome = Write();
    ASSERT_EQ(outcome.failure, "");
    EXPECT_EQ(outcome.examined, 1);
    std::vector<std::string> expected = {FilesOf("beta.pud")[0], "index.html", kManifestName};
    if (c.picturesChange) expected.push_back(FilesOf("beta.pud")[1]);
    EXPECT_THAT(outcome.written, UnorderedElementsAreArray(expected));

    // The same, seen in the folder: every other file keeps its time.
    const auto after = Times();
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [file, time] : after) {
      const bool rewritten = std::find(expected.begin(), expected.end(), file) != expected.end();
      EXPECT_EQ(time != before.at(file), rewritten) << file;
    }
  }
}

// A file is hashed in full only where its quick keys meet another file's, in this run or
// the last: the groups come out as if every file had been hashed.
TEST_F(GalleryWriterTest, OnlyFilesThatMayHaveDuplicatesAreHashedAndGroupsSpanRuns) {
  auto lone = [](int units) {
    samples::ScenarioBuilder map(32);
    map.FillTiles(0x0010).SectionHeaders();
    for (int i = 0; i < units; ++i) map.AddUnit(3, 4 + i, 92, 15);
    return map.Build();
  };
  const auto saved = samples::SavegameBuilder(32, 1).Build();
  maps.Write("lone.pud", lone(1));
  maps.Write("game1.sav", saved);
  ASSERT_EQ(Write().failure, "");
  // By file name: whether its entry holds its identity in full, and its group.
  auto entries = [&] {
    std::ifstream stream(out.Path() / kManifestName, std::ios::binary);
    auto manifest = ParseManifest(std::string(std::istreambuf_iterator<char>(stream), {}));
    std::map<std::string, std::pair<bool, std::string>> hashedAndMark;
    const std::vector<GroupMark> marks = MarkGroups(*manifest);
    for (std::size_t i = 0; i < manifest->size(); ++i)
      hashedAndMark[fs::path((*manifest)[i].path).filename().string()] = {(*manifest)[i].identity.has_value(),
                                                                          marks[i].text};
    return hashedAndMark;
  };
  using Entry = std::pair<bool, std::string>;
  // alpha, beta and gamma have other descriptions, and sections the map digest cannot walk.
  const Entry alone{false, ""};
  EXPECT_THAT(entries(), testing::ElementsAre(testing::Pair("alpha.pud", alone), testing::Pair("beta.pud", alone),
                                              testing::Pair("game1.sav", alone), testing::Pair("gamma.pud", alone),
                                              testing::Pair("lone.pud", alone)));

  // A copy of each file the last run left unhashed, and a variant: the old files are read
  // again to be grouped.
  maps.Write("lone copy.pud", lone(1));
  maps.Write("lone draft.pud", lone(2));
  maps.Write("game2.sav", saved);
  const GalleryOutcome outcome = Write();
  ASSERT_EQ(outcome.failure, "");
  EXPECT_EQ(outcome.examined, 3);
  const Entry copies{true, "same bytes, group 2; variants, set 1"};
  EXPECT_THAT(entries(), testing::ElementsAre(testing::Pair("alpha.pud", alone), testing::Pair("beta.pud", alone),
                                              testing::Pair("game1.sav", Entry{true, "same bytes, group 1"}),
                                              testing::Pair("game2.sav", Entry{true, "same bytes, group 1"}),
                                              testing::Pair("gamma.pud", alone), testing::Pair("lone copy.pud", copies),
                                              testing::Pair("lone draft.pud", Entry{true, "variants, set 1"}),
                                              testing::Pair("lone.pud", copies)));
}

TEST_F(GalleryWriterTest, UnchangedOrOnlyTouchedMapsAreNotWrittenAgain) {
  ASSERT_EQ(Write().failure, "");
  GalleryOutcome outcome = Write();
  EXPECT_EQ(outcome.examined, 0);
  EXPECT_TRUE(outcome.written.empty());

  // A new modification time with the same bytes: read again to compare, nothing written
  // but the manifest with the new time.
  Tick();
  fs::last_write_time(maps.File("gamma.pud"), fs::file_time_type::clock::now());
  outcome = Write();
  EXPECT_EQ(outcome.examined, 1);
  EXPECT_THAT(outcome.written, UnorderedElementsAre(kManifestName));
}

TEST_F(GalleryWriterTest, MapsGoneTakeOnlyTheirOwnFilesAlong) {
  ASSERT_EQ(Write().failure, "");
  const std::vector<std::string> alphaFiles = FilesOf("alpha.pud");
  std::ofstream(out.Path() / "notes.txt") << "kept";
  std::ofstream(out.Path() / "maps" / "mine.html") << "kept";
  fs::remove(maps.File("alpha.pud"));
  const GalleryOutcome outcome = Write();
  ASSERT_EQ(outcome.failure, "");
  EXPECT_EQ(outcome.maps, 2);
  EXPECT_THAT(outcome.removed, UnorderedElementsAreArray(alphaFiles));
  for (const std::string& file : alphaFiles) EXPECT_FALSE(fs::exists(out.Path() / file)) << file;
  EXPECT_TRUE(fs::exists(out.Path() / "notes.txt"));
  EXPECT_TRUE(fs::exists(out.Path() / "maps" / "mine.html"));
  EXPECT_EQ(FilesOf("beta.pud").size(), 2u);
}

TEST_F(GalleryWriterTest, AFileThatCannotBeOpenedIsListedWithItsReasonAndNotWrittenAgain) {
  std::vector<std::string> files = Files();
  files.push_back(maps.File("missing.pud"));
  GalleryOutcome outcome = WriteGallery(out.Path().string(), files, CommandLineReading());
  ASSERT_EQ(outcome.failure, "");
  EXPECT_EQ(outcome.maps, 4);
  ASSERT_EQ(outcome.problems.size(), 1u);
  EXPECT_THAT(outcome.problems[0], HasSubstr("missing.pud cannot be opened: No such file or directory"));
  std::ifstream stream(out.Path() / "index.html");
  EXPECT_THAT(std::string(std::istreambuf_iterator<char>(stream), {}), HasSubstr("cannot be opened"));

  outcome = WriteGallery(out.Path().string(), files, CommandLineReading());
  EXPECT_EQ(outcome.examined, 1);
  EXPECT_TRUE(outcome.written.empty());
}

TEST_F(GalleryWriterTest, RefusesAFolderWithAnIndexItDidNotWrite) {
  std::ofstream(out.Path() / "index.html") << "my own page";
  const GalleryOutcome outcome = Write();
  EXPECT_THAT(outcome.failure, HasSubstr("index.html"));
  EXPECT_TRUE(outcome.written.empty());
  std::ifstream stream(out.Path() / "index.html");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stream), {}), "my own page");
}

// The maps are read and written on every core; what comes out keeps the files' order.
TEST_F(GalleryWriterTest, ManyMapsComeOutInTheFilesOrder) {
  for (int i = 0; i < 40; ++i) WriteMap("map" + std::to_string(100 + i) + ".pud", "map " + std::to_string(i));
  const std::vector<std::string> files = Files();
  const GalleryOutcome outcome = Write();
  ASSERT_EQ(outcome.failure, "");
  EXPECT_EQ(outcome.examined, static_cast<int>(files.size()));

  std::ifstream stream(out.Path() / kManifestName, std::ios::binary);
  const auto manifest = ParseManifest(std::string(std::istreambuf_iterator<char>(stream), {}));
  ASSERT_TRUE(manifest);
  std::vector<std::string> listed, pagesInManifest, pagesWritten;
  for (const GalleryMap& map : *manifest) {
    listed.push_back(map.path);
    pagesInManifest.push_back("maps/" + map.stem + ".html");
    // Each entry holds its own file's reading: alpha, beta and gamma, then the maps in order.
    const auto position = &map - manifest->data();
    if (position >= 3) {
      EXPECT_EQ(map.info.Description, "map " + std::to_string(position - 3)) << map.path;
    }
  }
  EXPECT_EQ(listed, files);
  for (const std::string& name : outcome.written)
    if (name.starts_with("maps/") && name.ends_with(".html")) pagesWritten.push_back(name);
  EXPECT_EQ(pagesWritten, pagesInManifest);
}

TEST_F(GalleryWriterTest, NamesThatCollideOrAreNoUtf8GetPagesOfTheirOwn) {
  WriteMap("Same.pud", "upper");
  WriteMap("same.pud", "lower");
  WriteMap("\xFF<&>.pud", "bytes");
  ASSERT_EQ(Write().failure, "");
  std::set<std::string> pages;
  for (const char* name : {"Same.pud", "same.pud", "\xFF<&>.pud"}) {
    const auto files = FilesOf(name);
    ASSERT_FALSE(files.empty()) << name;
    EXPECT_THAT(files[0], testing::MatchesRegex("maps/[a-z0-9._-]+\\.html"));
    pages.insert(files[0]);
  }
  EXPECT_EQ(pages.size(), 3u);
}

}  // namespace
}  // namespace tarvik::cli
