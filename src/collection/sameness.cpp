/*
 * Counts how many files share each digest and gives an id to those shared by two or more. Number
 * builds its counts afresh on every call, while ids_ and nextId_ persist and are never pruned, so
 * a group that shrinks to one file shows 0 and gets its old id back when a second returns.
 */
#include "collection/sameness.h"

#include <array>
#include <optional>

namespace tarvik::collection {
namespace {

// kBytesAsMap is kept apart from kBytes so that one digest gets separate ids: two identical files
// without map or terrain digests, alone in a first call, get bytes group 1 and map group 2.
enum Level { kBytes = 0, kMap = 1, kBytesAsMap = 2, kTerrain = 3 };

/// The keys of a file at the three levels; the terrain level may have none.
std::array<std::optional<std::pair<int, Sha256::Digest>>, 3> KeysOf(const MapIdentity& identity) {
  return {std::pair<int, Sha256::Digest>{kBytes, identity.bytes},
          identity.map ? std::pair<int, Sha256::Digest>{kMap, *identity.map}
                       : std::pair<int, Sha256::Digest>{kBytesAsMap, identity.bytes},
          identity.terrain ? std::optional(std::pair<int, Sha256::Digest>{kTerrain, *identity.terrain})
                           : std::nullopt};
}

}  // namespace

std::uint32_t SamenessNumbering::IdOf(const Key& key) {
  const auto [found, added] = ids_.try_emplace(key, nextId_);
  if (added) ++nextId_;
  return found->second;
}

std::vector<SamenessGroups> SamenessNumbering::Number(const std::vector<const MapIdentity*>& files) {
  std::unordered_map<Key, std::size_t, KeyHash> members;
  members.reserve(files.size() * 3);
  for (const MapIdentity* identity : files)
    if (identity)
      for (const auto& key : KeysOf(*identity))
        if (key) ++members[*key];
  std::vector<SamenessGroups> groups(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!files[i]) continue;
    const auto keys = KeysOf(*files[i]);
    const auto groupOf = [&](const std::optional<Key>& key) -> std::uint32_t {
      return key && members[*key] >= 2 ? IdOf(*key) : 0;
    };
    groups[i] = {groupOf(keys[0]), groupOf(keys[1]), groupOf(keys[2])};
  }
  return groups;
}

}  // namespace tarvik::collection
