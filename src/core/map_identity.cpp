#include "core/map_identity.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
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

/// A quick 64-bit hash of what is fed (libstdc++'s hash of bytes, chained), in the first 8
/// bytes of a digest: files with other quick keys hold other maps; files with the same one
/// are then hashed with SHA-256.
class QuickHash {
 public:
  void Update(std::span<const std::byte> bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    state_ = (state_ ^ std::hash<std::string_view>{}(text)) * 0x9E3779B97F4A7C15u + bytes.size();
  }
  Sha256::Digest Finish() const {
    Sha256::Digest digest{};
    for (std::size_t i = 0; i < 8; ++i) digest[i] = static_cast<std::uint8_t>(state_ >> (8 * i));
    return digest;
  }

 private:
  std::uint64_t state_ = 0xCBF29CE484222325u;
};

/// Feeds a tag, the length of what follows (kAbsent for a missing section) and the bytes,
/// so that no two different sequences of sections feed the same bytes.
template <typename Hash>
void Feed(Hash& hash, std::string_view tag, const std::byte* data, std::size_t size,
          bool present = true) {
  std::array<std::byte, 8> head{};
  std::transform(tag.begin(), tag.end(), head.begin(), [](char c) { return static_cast<std::byte>(c); });
  const std::uint32_t length = present ? static_cast<std::uint32_t>(size) : kAbsent;
  for (std::size_t i = 0; i < 4; ++i) head[4 + i] = static_cast<std::byte>(length >> (8 * i));
  hash.Update(head);
  if (present) hash.Update(std::span(data, size));
}

/// The first `count` bytes of a section, or all of it where it is shorter.
template <typename Hash>
void FeedSection(Hash& hash, std::string_view tag, const PudSection* section, std::size_t count) {
  if (section == nullptr) return Feed(hash, tag, nullptr, 0, false);
  Feed(hash, tag, section->data.data(), std::min(count, section->data.size()));
}

/// The map's digest and its terrain's, or neither where the file has no complete map.
struct MapDigests {
  Sha256::Digest map;
  Sha256::Digest terrain;
};

template <typename Hash>
std::optional<MapDigests> DigestsOf(std::span<const std::byte> file) {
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

  Hash hash;
  FeedSection(hash, "DIM ", dim, 4);
  FeedSection(hash, "ERA ", era, 2);
  for (const PlayerSection& player : kPlayerSections)
    FeedSection(hash, player.tag, FindSection(*sections, player.tag), player.bytes);
  FeedSection(hash, "MTXM", tiles, tileBytes);
  FeedSection(hash, "UNIT", units, units->data.size() / 8 * 8);

  Hash terrain;
  FeedSection(terrain, "DIM ", dim, 4);
  FeedSection(terrain, "ERA ", era, 2);
  FeedSection(terrain, "MTXM", tiles, tileBytes);
  return MapDigests{hash.Finish(), terrain.Finish()};
}

}  // namespace

MapIdentity IdentifyMap(std::span<const std::byte> file, Hashing hashing) {
  MapIdentity identity;
  if (hashing == Hashing::Full) identity.bytes = Sha256Of(file);
  identity.size = file.size();
  const auto digests = hashing == Hashing::Full ? DigestsOf<Sha256>(file) : DigestsOf<QuickHash>(file);
  if (digests) {
    identity.map = digests->map;
    identity.terrain = digests->terrain;
  }
  return identity;
}

}  // namespace tarvik
