/*
 * Builds a table of files in memory with the group of duplicates each belongs to. The variants
 * come either from the builders, with one property changed, or from a built file that is cut into
 * its sections and written again in another order or with longer sections. Append does that
 * writing for both ReorderedSections and PaddedSection.
 */
#include "support/planted_duplicates.h"

#include <algorithm>
#include <stdexcept>

#include "core/pud_sections.h"
#include "samples/map_builder.h"

namespace tarvik::test {
namespace {

using samples::SavegameBuilder;
using samples::ScenarioBuilder;

// Throws on bytes that are no row of sections, so a mistake in the test data ends the test instead
// of planting an empty file.
std::vector<PudSection> SectionsOf(const std::vector<std::byte>& file) {
  auto sections = PudSections(file);
  if (!sections) throw std::invalid_argument("no row of sections");
  return *sections;
}

// Writes the four characters of the tag, the length as four bytes with the lowest first, then the
// data and the zeros. The length counts the zeros too: 8192 bytes with 64 extra give 8256
// (0x2040), written 40 20 00 00.
void Append(std::vector<std::byte>& out, const PudSection& section, std::size_t extra = 0) {
  const auto length = static_cast<std::uint32_t>(section.data.size() + extra);
  for (const char c : section.tag) out.push_back(static_cast<std::byte>(c));
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::byte>(length >> (8 * i)));
  out.insert(out.end(), section.data.begin(), section.data.end());
  out.insert(out.end(), extra, std::byte{0});
}

ScenarioBuilder Castle(std::uint16_t firstUnitX = 10) {
  ScenarioBuilder castle(64, 1);
  castle.Description("Castle of the North").Tile(3, 4, 0x0010).Race(1, 0).Resources(2, 3000, 500, 0);
  castle.AddUnit(firstUnitX, 12, 0x5E, 0).AddUnit(40, 41, 0x5F, 1).AddUnit(20, 20, 0x5C, 15, 100);
  return castle;
}

}  // namespace

// Each tag must occur in the file, because the section found is dereferenced unchecked. A tag that
// occurs twice keeps just the one section that FindSection returns.
std::vector<std::byte> ReorderedSections(const std::vector<std::byte>& file, const std::vector<std::string>& tags) {
  const std::vector<PudSection> sections = SectionsOf(file);
  std::vector<std::byte> out;
  for (const PudSection& section : sections)
    if (std::find(tags.begin(), tags.end(), section.tag) == tags.end()) Append(out, section);
  for (const std::string& tag : tags) Append(out, *FindSection(sections, tag));
  return out;
}

std::vector<std::byte> PaddedSection(const std::vector<std::byte>& file, const std::string& tag, std::size_t extra) {
  std::vector<std::byte> out;
  for (const PudSection& section : SectionsOf(file)) Append(out, section, section.tag == tag ? extra : 0);
  return out;
}

std::vector<PlantedFile> PlantedDuplicates() {
  const std::vector<std::byte> castle = Castle().SectionHeaders().Build();
  // The inner call lengthens MTXM, and the outer one cuts that result into sections again to
  // lengthen OWNR, so both changes end up in one file.
  std::vector<std::byte> padded = PaddedSection(PaddedSection(castle, "MTXM", 64), "OWNR", 3);
  padded.insert(padded.end(), 5, std::byte{0xEE});  // fewer bytes than a section head
  const std::vector<std::byte> valley = ScenarioBuilder(32, 0).SectionHeaders().Description("Valley").Build();
  const std::vector<std::byte> game = SavegameBuilder(64, 2).Description("Siege day 4").Build();
  const std::vector<std::byte> damaged = ScenarioBuilder().Version(18).Build();
  const std::vector<std::byte> foreign(7000, std::byte{'x'});
  // An empty group marks a file that must match no other, even where its bytes equal another's, as
  // the two notes files do.
  return {
      {"castle.pud", castle, "castle"},
      {"castle (copy).pud", castle, "castle"},
      {"castle saved again.pud", Castle().SectionHeaders(0x7A7A0001).Build(), "castle"},
      {"CASTLE-EN.PUD", Castle().Description("The northern castle").SectionHeaders().Build(), "castle"},
      {"castle reordered.pud", ReorderedSections(castle, {"UNIT", "MTXM", "DIM ", "SGLD", "SIDE", "ERA "}), "castle"},
      {"castle padded.pud", padded, "castle"},
      {"castle one unit moved.pud", Castle(11).SectionHeaders().Build(), ""},
      {"castle one tile changed.pud", Castle().Tile(0, 0, 0x0011).SectionHeaders().Build(), ""},
      {"castle other gold.pud", Castle().Resources(2, 3001, 500, 0).SectionHeaders().Build(), ""},
      {"valley.pud", valley, "valley"},
      {"more/Valley.PUD", valley, "valley"},
      {"siege.sav", game, "siege"},
      {"more/siege backup.sav", game, "siege"},
      {"siege renamed.sav", SavegameBuilder(64, 2).Description("Siege, day four").Build(), ""},
      {"broken.pud", damaged, "broken"},
      {"broken again.pud", damaged, "broken"},
      {"notes.pud", foreign, ""},
      {"notes again.pud", foreign, ""},
  };
}

}  // namespace tarvik::test
