#include "core/map_identity.h"

#include <algorithm>
#include <array>
#include <string_view>

// XXH3 compiled in from the header: the quick keys cost a fraction of a reading, and no
// library is loaded for them.
#define XXH_INLINE_ALL
#include <xxhash.h>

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

/// A quick 64-bit hash of what is fed (XXH3, each piece seeded with the hash so far), in
/// the first 8 bytes of a digest: files with other quick keys hold other maps; files with
/// the same one are then hashed with SHA-256. XXH3 runs several times faster than the
/// reading of the bytes (libstdc++'s hash of bytes took a third of --duplicates).
class QuickHash {
 public:
  void Update(std::span<const std::byte> bytes) {
    state_ = XXH3_64bits_withSeed(bytes.data(), bytes.size(), state_) * 0x9E3779B97F4A7C15u + bytes.size();
  }
  Sha256::Digest Finish() const {
    Sha256::Digest digest{};
    for (std::size_t i = 0; i < 8; ++i) digest[i] = static_cast<std::uint8_t>(state_ >> (8 * i));
    return digest;
  }

 private:
  std::uint64_t state_ = 0xCBF29CE484222325u;
};

/// Feeds a part's tag, the length of its bytes (kAbsent for a missing section) and the
/// bytes, so that no two different sequences of parts feed the same bytes.
template <typename Hash>
void Feed(Hash& hash, const MapPart& part) {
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

namespace {

void IdentifyParts(const MapParts& parts, MapIdentity& identity) {
  Sha256 map, terrain;
  for (const MapPart& part : parts) Feed(map, part);
  for (const std::size_t i : kTerrainParts) Feed(terrain, parts[i]);
  identity.map = map.Finish();
  identity.terrain = terrain.Finish();
}

/// The quick keys hash the tiles once: the map's key goes on from the terrain's key with the
/// parts the terrain leaves out. Equal parts still give equal keys, which is all a quick
/// key promises; it is kept nowhere that a digest is.
void QuickKeysOfParts(const MapParts& parts, MapIdentity& identity) {
  QuickHash terrain;
  for (const std::size_t i : kTerrainParts) Feed(terrain, parts[i]);
  identity.terrain = terrain.Finish();
  QuickHash map;
  map.Update(std::as_bytes(std::span(identity.terrain->data(), 8)));
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (std::find(kTerrainParts.begin(), kTerrainParts.end(), i) == kTerrainParts.end()) Feed(map, parts[i]);
  identity.map = map.Finish();
}

}  // namespace

MapIdentity IdentifyMap(std::span<const std::byte> file, Hashing hashing) {
  MapIdentity identity;
  identity.size = file.size();
  const auto parts = MapPartsOf(file);
  if (hashing == Hashing::Full) {
    identity.bytes = Sha256Of(file);
    if (parts) IdentifyParts(*parts, identity);
  } else if (parts) {
    QuickKeysOfParts(*parts, identity);
  } else {
    // Files without a map meet by their bytes alone: a quick key of all of them keeps
    // files of one size and other bytes (saved games, damaged maps) from being hashed.
    QuickHash bytes;
    bytes.Update(file);
    identity.bytes = bytes.Finish();
  }
  return identity;
}

}  // namespace tarvik
