#pragma once

#include <cstdint>
#include <cstring>
#include <unordered_map>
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
  /// A digest is evenly spread already: its first eight bytes serve as the hash.
  struct KeyHash {
    std::size_t operator()(const Key& key) const {
      std::uint64_t head = 0;
      std::memcpy(&head, key.second.data(), sizeof head);
      return static_cast<std::size_t>(head ^ static_cast<std::uint64_t>(key.first));
    }
  };
  using KeyMap = std::unordered_map<Key, std::uint32_t, KeyHash>;
  std::uint32_t IdOf(const Key& key);

  KeyMap ids_;
  std::uint32_t nextId_ = 1;
};

}  // namespace tarvik::collection
