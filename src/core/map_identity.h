#pragma once

#include <cstddef>
#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "core/sha256.h"

namespace tarvik {

/// What a file's duplicates are found by, from one reading of it: the digest of all its
/// bytes, and for a scenario the digest of what makes its map.
struct MapIdentity {
  /// All zeros where the bytes were left unhashed (Hashing::QuickKeys, a file with a map).
  Sha256::Digest bytes{};
  /// Present for a scenario whose sections can be walked and that holds "DIM ", "ERA "
  /// or "ERAX", "MTXM" (a tile for every square) and "UNIT". Covers, in this order and
  /// whatever order the file keeps them in:
  ///   the width and height (DIM), the tileset (ERAX where present, else ERA),
  ///   players 1 to 8 in OWNR (who plays), SIDE (race), SGLD, SLBR, SOIL (starting gold,
  ///   lumber, oil) and AIPL (computer player),
  ///   the width × height tiles of MTXM, and the whole 8-byte records of UNIT.
  /// Bytes a section holds beyond these (the unused player slots, padding), and every
  /// other section (TYPE with the map's id, VER, DESC, the unit and upgrade data, the
  /// movement, oil and action maps the editor derives, unknown ones) are left out. Of
  /// sections that appear twice, the first counts.
  std::optional<Sha256::Digest> map;
  /// Present wherever `map` is: the width and height, the tileset and the tiles alone, as
  /// `map` covers them. Files of one terrain and other units or players are variants of one
  /// map: drafts, versions without air units, another starting gold.
  std::optional<Sha256::Digest> terrain;
  std::size_t size = 0;  ///< of the file, in bytes
};

/// How IdentifyMap hashes. Full: SHA-256 of the map, the terrain and all the bytes.
/// QuickKeys: `map` and `terrain` are quick keys (a 64-bit hash of the same bytes, the map's
/// going on from the terrain's, in their first 8 bytes, the rest zero) and `bytes` is left
/// zero, except in a file without a map, where it is a quick key of all the bytes: files
/// with other keys hold other maps or other bytes, so finders of duplicates identify in
/// full only the files whose keys (and sizes) meet (examine::HashWhereNeeded), as duplicate
/// finders do.
enum class Hashing { Full, QuickKeys };

MapIdentity IdentifyMap(std::span<const std::byte> file, Hashing hashing = Hashing::Full);

/// One part of a scenario that the map digest covers: the tag it is taken under ("ERA "
/// also for ERAX) and the bytes taken, or no bytes for a missing section.
struct MapPart {
  std::string_view tag;
  std::optional<std::span<const std::byte>> data;
  friend bool operator==(const MapPart& a, const MapPart& b);
};

/// The parts in the digest's order: DIM, ERA, OWNR, SIDE, SGLD, SLBR, SOIL, AIPL, MTXM, UNIT.
using MapParts = std::array<MapPart, 10>;

/// The parts of `file`'s map, present where IdentifyMap gives a map digest. Two files hold
/// the same map exactly when their parts are equal: what --duplicates finds by digest,
/// a comparison of two files finds without one.
std::optional<MapParts> MapPartsOf(std::span<const std::byte> file);

}  // namespace tarvik
