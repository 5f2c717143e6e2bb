// What duplicates are found by: SHA-256 of the bytes, the row of sections of a scenario,
// and the digest of what makes its map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "core/map_identity.h"
#include "core/pud_sections.h"
#include "samples/map_builder.h"
#include "support/planted_duplicates.h"

namespace tarvik {
namespace {

std::vector<std::byte> BytesOf(const std::string& text) {
  std::vector<std::byte> bytes;
  for (const char c : text) bytes.push_back(static_cast<std::byte>(c));
  return bytes;
}

TEST(Sha256, GivesTheDigestsOfTheStandardsExamplesFedInAnyPieces) {
  const std::string million(1000000, 'a');
  const std::pair<std::string, const char*> cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",  // 56 bytes: a second block for the length
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {million, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& [text, digest] : cases) {
    EXPECT_EQ(HexOf(Sha256Of(BytesOf(text))), digest) << text.size() << " bytes at once";
    Sha256 pieces;
    const std::vector<std::byte> bytes = BytesOf(text);
    for (std::size_t at = 0; at < bytes.size(); at += 37)
      pieces.Update(std::span(bytes).subspan(at, std::min<std::size_t>(37, bytes.size() - at)));
    EXPECT_EQ(HexOf(pieces.Finish()), digest) << text.size() << " bytes in pieces of 37";
  }
}

TEST(PudSections, WalksTheRowOfSectionsAndRefusesWhatIsNone) {
  const std::vector<std::byte> map = samples::ScenarioBuilder(32).AddUnit(1, 2, 3, 0).SectionHeaders().Build();
  const auto sections = PudSections(map);
  ASSERT_TRUE(sections);
  std::vector<std::string> tags;
  for (const PudSection& section : *sections) tags.emplace_back(section.tag);
  EXPECT_EQ(tags, (std::vector<std::string>{"TYPE", "VER ", "DESC", "OWNR", "ERA ", "DIM ", "UDTA", "UGRD", "SIDE",
                                            "SGLD", "SLBR", "SOIL", "AIPL", "MTXM", "SQM ", "OILM", "REGM", "UNIT"}));
  EXPECT_EQ(FindSection(*sections, "MTXM")->data.size(), 32u * 32u * 2u);

  std::vector<std::byte> cut = map;
  cut.resize(cut.size() - 1);
  std::vector<std::byte> otherType = map;
  otherType[8] = std::byte{'X'};
  EXPECT_FALSE(PudSections(cut)) << "the last unit runs past the end";
  cut.resize(cut.size() - 8);
  EXPECT_TRUE(PudSections(cut)) << "7 bytes of the unit section's head left over";
  EXPECT_FALSE(PudSections(otherType)) << "no WAR2 MAP in TYPE";
  EXPECT_FALSE(PudSections(samples::SavegameBuilder().Build()));
  EXPECT_FALSE(PudSections({}));
}

// Every planted file against every other: the same map digest exactly within a group of
// scenarios, the same bytes exactly where the bytes are equal, no map digest for
// savegames, damaged headless files and foreign files.
TEST(MapIdentity, FindsTheSameMapWhateverItsNameDescriptionIdOrderAndPadding) {
  const std::vector<test::PlantedFile> planted = test::PlantedDuplicates();
  std::vector<MapIdentity> identities;
  for (const test::PlantedFile& file : planted) identities.push_back(IdentifyMap(file.bytes));
  for (std::size_t a = 0; a < planted.size(); ++a) {
    // The scenarios built with their section heads: the castles and the valleys.
    std::string name = planted[a].name;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool scenario = name.find("castle") != std::string::npos || name.find("valley") != std::string::npos;
    EXPECT_EQ(identities[a].map.has_value(), scenario) << planted[a].name;
    for (std::size_t b = a + 1; b < planted.size(); ++b) {
      SCOPED_TRACE(planted[a].name + " and " + planted[b].name);
      EXPECT_EQ(identities[a].bytes == identities[b].bytes, planted[a].bytes == planted[b].bytes);
      if (scenario && identities[b].map) {
        EXPECT_EQ(*identities[a].map == *identities[b].map,
                  !planted[a].group.empty() && planted[a].group == planted[b].group);
      }
    }
  }
}

TEST(MapIdentity, TheExpansionsEraBlockDecidesTheTileset) {
  const std::vector<std::byte> forest = samples::ScenarioBuilder(32, 0).SectionHeaders().Build();
  const std::vector<std::byte> swamp = samples::ScenarioBuilder(32, 3).SectionHeaders().Build();
  // ERAX, appended with the swamp's tileset: the forest file plays as a swamp.
  std::vector<std::byte> forestWithErax = forest;
  for (const char c : std::string("ERAX\x02\0\0\0\x03\0", 10)) forestWithErax.push_back(static_cast<std::byte>(c));
  ASSERT_TRUE(PudSections(forestWithErax));
  EXPECT_NE(IdentifyMap(forest).map, IdentifyMap(swamp).map);
  EXPECT_EQ(IdentifyMap(forestWithErax).map, IdentifyMap(swamp).map);
}

// The terrain digest ties variants together: other units, players or resources keep it,
// another tile, size or tileset changes it.
TEST(MapIdentity, TheTerrainDigestIgnoresUnitsAndPlayersButNotTiles) {
  const auto terrainOf = [](const samples::ScenarioBuilder& builder) {
    return IdentifyMap(builder.Build()).terrain;
  };
  const samples::ScenarioBuilder base = samples::ScenarioBuilder(32).SectionHeaders().AddUnit(3, 4, 1, 0);
  const auto original = terrainOf(base);
  ASSERT_TRUE(original);
  struct Case {
    const char* change;
    samples::ScenarioBuilder builder;
    bool sameTerrain;
  };
  const Case cases[] = {
      {"another unit", samples::ScenarioBuilder(base).AddUnit(9, 9, 2, 1), true},
      {"another race", samples::ScenarioBuilder(base).Race(2, 1), true},
      {"other resources", samples::ScenarioBuilder(base).Resources(1, 9000, 100, 0), true},
      {"one tile", samples::ScenarioBuilder(base).Tile(5, 6, 0x0020), false},
      {"another tileset", samples::ScenarioBuilder(base).Tileset(2), false},
  };
  for (const Case& c : cases) {
    const auto identity = IdentifyMap(c.builder.Build());
    EXPECT_EQ(identity.terrain == original, c.sameTerrain) << c.change;
    if (c.sameTerrain) {
      EXPECT_NE(identity.map, IdentifyMap(base.Build()).map) << c.change;
    }
  }
  EXPECT_FALSE(IdentifyMap(samples::SavegameBuilder().Build()).terrain);
}

TEST(MapIdentity, AScenarioWithoutTilesOrUnitsHasNoMapDigest) {
  const std::vector<std::byte> map = samples::ScenarioBuilder(32).SectionHeaders().Build();
  for (const char* tag : {"MTXM", "UNIT", "DIM ", "ERA "}) {
    // The section renamed to an unknown one: the row of sections stays whole.
    std::vector<std::byte> without = map;
    const auto sections = PudSections(map);
    const auto at = static_cast<std::size_t>(FindSection(*sections, tag)->data.data() - map.data()) - 8;
    without[at] = std::byte{'?'};
    EXPECT_FALSE(IdentifyMap(without).map) << tag;
  }
}

// The quick keys stand for the digests among the planted files: two files meet by quick
// key exactly where their SHA-256 digests meet (the map, or the bytes of a file without
// one), and a file with a map leaves its bytes unhashed.
TEST(MapIdentity, QuickKeysMeetExactlyWhereTheDigestsMeet) {
  const std::vector<test::PlantedFile> planted = test::PlantedDuplicates();
  for (const test::PlantedFile& a : planted) {
    const MapIdentity quickA = IdentifyMap(a.bytes, Hashing::QuickKeys), fullA = IdentifyMap(a.bytes);
    EXPECT_EQ(quickA.size, a.bytes.size());
    EXPECT_EQ(quickA.map.has_value(), fullA.map.has_value()) << a.name;
    EXPECT_EQ(quickA.bytes == Sha256::Digest{}, quickA.map.has_value()) << a.name;
    for (const test::PlantedFile& b : planted) {
      const MapIdentity quickB = IdentifyMap(b.bytes, Hashing::QuickKeys), fullB = IdentifyMap(b.bytes);
      EXPECT_EQ(quickA.map == quickB.map, fullA.map == fullB.map) << a.name << " / " << b.name;
      EXPECT_EQ(quickA.terrain == quickB.terrain, fullA.terrain == fullB.terrain) << a.name << " / " << b.name;
      if (!fullA.map && !fullB.map) {
        EXPECT_EQ(quickA.bytes == quickB.bytes, fullA.bytes == fullB.bytes) << a.name << " / " << b.name;
      }
    }
  }
}

}  // namespace
}  // namespace tarvik
