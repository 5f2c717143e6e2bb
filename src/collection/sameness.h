#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "collection/collection_row.h"
#include "core/map_identity.h"

namespace tarvik::collection {

/// A row's groups at the three levels of sameness; 0 where it is alone.
struct SamenessGroups {
  std::uint32_t bytes = 0;
  std::uint32_t map = 0;
  std::uint32_t terrain = 0;
  bool operator==(const SamenessGroups&) const = default;
};

/// Gives the files of a collection their sameness groups. A group keeps its id for as long
/// as this object lives, while files come and go, so that the window's groups stay put.
class SamenessNumbering {
 public:
  /// The groups of every file in `files` (a row id and its identity, or nullptr for a file
  /// that could not be read), in the same order. A group has two files or more:
  ///   bytes:   the same digest of all bytes;
  ///   map:     as `tarvik-info --duplicates` groups: scenarios by the digest of their map,
  ///            other files by their bytes;
  ///   terrain: scenarios with the same digest of their terrain.
  std::vector<SamenessGroups> Number(const std::vector<const MapIdentity*>& files);

 private:
  /// The level and the digest (levels 1 and 2 are the map level's two kinds of key).
  using Key = std::pair<int, Sha256::Digest>;
  std::uint32_t IdOf(const Key& key);

  std::map<Key, std::uint32_t> ids_;
  std::uint32_t nextId_ = 1;
};

}  // namespace tarvik::collection
