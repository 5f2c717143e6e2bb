#include "examine/duplicate_groups.h"

#include <algorithm>
#include <map>
#include <utility>

namespace tarvik::examine {

std::vector<DuplicateGroup> FindDuplicates(const std::vector<IdentifiedFile>& files) {
  // Map digests and bytes digests are kept apart, whatever their values.
  using Key = std::pair<bool, Sha256::Digest>;
  std::map<Key, std::size_t> groupOf;
  std::vector<DuplicateGroup> candidates;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const MapIdentity& identity = files[i].identity;
    const Key key = identity.map ? Key{true, *identity.map} : Key{false, identity.bytes};
    const auto [found, added] = groupOf.try_emplace(key, candidates.size());
    if (added) candidates.emplace_back();
    DuplicateGroup& group = candidates[found->second];
    if (!group.files.empty() && files[group.files.front()].identity.bytes != identity.bytes)
      group.sameness = DuplicateGroup::Sameness::Map;
    group.files.push_back(i);
  }
  std::erase_if(candidates, [](const DuplicateGroup& group) { return group.files.size() < 2; });
  return candidates;
}

std::size_t GroupedFiles(const std::vector<DuplicateGroup>& groups) {
  std::size_t count = 0;
  for (const DuplicateGroup& group : groups) count += group.files.size();
  return count;
}

}  // namespace tarvik::examine
