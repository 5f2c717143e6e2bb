#include "core/map_identity.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/byte_reader.h"
#include "core/pud_sections.h"

namespace tarvik {
namespace {

/// A player section and how many of its bytes belong to players 1 to 8.
struct PlayerSection {
  std::string_view tag;
  std::size_t bytes;
};

constexpr std::array<PlayerSection, 6> kPlayerSections = {
    {{"OWNR", 8}, {"SIDE", 8}, {"SGLD", 16}, {"SLBR", 16}, {"SOIL", 16}, {"AIPL", 8}}};

constexpr std::uint32_t kAbsent = 0xFFFFFFFF;

/// Where the parts of the terrain alone stand in MapParts: DIM, ERA and MTXM.
constexpr std::array<std::size_t, 3> kTerrainParts = {0, 1, 8};

/// Feeds a part's tag, the length of its bytes (kAbsent for a missing section) and the
/// bytes, so that no two different sequences of parts feed the same bytes.
void Feed(Sha256& hash, const MapPart& part) {
  std::array<std::byte, 8> head{};
  std::transform(part.tag.begin(), part.tag.end(), head.begin(), [](char c) { return static_cast<std::byte>(c); });
  const std::uint32_t length = part.data ? static_cast<std::uint32_t>(part.data->size()) : kAbsent;
  for (std::size_t i = 0; i < 4; ++i) head[4 + i] = static_cast<std::byte>(length >> (8 * i));
  hash.Update(head);
  if (part.data) hash.Update(*part.data);
}

/// The first `count` bytes of a section, or all of it where it is shorter.
MapPart PartOf(std::string_view tag, const PudSection* section, std::size_t count) {
  if (section == nullptr) return {tag, std::nullopt};
  return {tag, section->data.first(std::min(count, section->data.size()))};
}

}  // namespace

bool operator==(const MapPart& a, const MapPart& b) {
  if (a.tag != b.tag || a.data.has_value() != b.data.has_value()) return false;
  return !a.data || std::equal(a.data->begin(), a.data->end(), b.data->begin(), b.data->end());
}

std::optional<MapParts> MapPartsOf(std::span<const std::byte> file) {
  const auto sections = PudSections(file);
  if (!sections) return std::nullopt;
  const PudSection* dim = FindSection(*sections, "DIM ");
  const PudSection* era = FindSection(*sections, "ERAX");
  if (era == nullptr) era = FindSection(*sections, "ERA ");
  const PudSection* tiles = FindSection(*sections, "MTXM");
  const PudSection* units = FindSection(*sections, "UNIT");
  if (dim == nullptr || dim->data.size() < 4 || era == nullptr || era->data.size() < 2 ||
      tiles == nullptr || units == nullptr)
    return std::nullopt;
  const ByteReader size(dim->data);
  const std::size_t tileBytes = std::size_t{size.U16(0)} * size.U16(2) * 2;
  if (tiles->data.size() < tileBytes) return std::nullopt;

  MapParts parts;
  parts[0] = PartOf("DIM ", dim, 4);
  parts[1] = PartOf("ERA ", era, 2);
  for (std::size_t i = 0; i < kPlayerSections.size(); ++i)
    parts[2 + i] = PartOf(kPlayerSections[i].tag, FindSection(*sections, kPlayerSections[i].tag),
                          kPlayerSections[i].bytes);
  parts[8] = PartOf("MTXM", tiles, tileBytes);
  parts[9] = PartOf("UNIT", units, units->data.size() / 8 * 8);
  return parts;
}

MapIdentity IdentifyMap(std::span<const std::byte> file) {
  MapIdentity identity{Sha256Of(file), std::nullopt, std::nullopt};
  if (const auto parts = MapPartsOf(file)) {
    Sha256 map, terrain;
    for (const MapPart& part : *parts) Feed(map, part);
    for (const std::size_t i : kTerrainParts) Feed(terrain, (*parts)[i]);
    identity.map = map.Finish();
    identity.terrain = terrain.Finish();
  }
  return identity;
}

}  // namespace tarvik
