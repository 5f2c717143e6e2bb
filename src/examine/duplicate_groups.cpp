/*
 * Groups files by a key taken from their identities, so that no two files need comparing directly.
 * The same gathering serves twice: on quick keys it tells which files still need their full
 * digests, and on full identities it yields the duplicates. In between, files whose quick keys
 * meet are read again and their identities replaced. A caller that starts with quick keys must
 * therefore run HashWhereNeeded before FindDuplicates, or groups could rest on quick keys alone.
 */
#include "examine/duplicate_groups.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "core/user_file_reader.h"
#include "examine/examinations_in_order.h"
#include "platform/file_bytes.h"
#include "platform/read_error.h"

namespace tarvik::examine {
namespace {


/// The positions of `files` with the same key, for the keys of two or more, in the order of
/// their first files.
std::vector<std::vector<std::size_t>> Gather(const std::vector<IdentifiedFile>& files, Sameness weakest) {
  std::map<GroupKey, std::size_t> groupOf;
  std::vector<std::vector<std::size_t>> gathered;
  for (std::size_t i = 0; i < files.size(); ++i) {
    // A new key is given the index its group is about to get; a known key keeps its old one. Keys
    // A, B, A give the groups {0, 2} and {1}.
    const auto [found, added] = groupOf.try_emplace(KeyOf(files[i].identity, weakest), gathered.size());
    if (added) gathered.emplace_back();
    gathered[found->second].push_back(i);
  }
  // Single files go only after the loop, because the indexes held in `groupOf` would shift if a
  // group were removed earlier.
  std::erase_if(gathered, [](const std::vector<std::size_t>& group) { return group.size() < 2; });
  return gathered;
}

/// The weakest sameness among the files of one group.
Sameness SamenessOf(const std::vector<IdentifiedFile>& files, const std::vector<std::size_t>& group) {
  const MapIdentity& first = files[group.front()].identity;
  Sameness sameness = Sameness::Bytes;
  for (const std::size_t i : group) {
    const MapIdentity& identity = files[i].identity;
    // Comparing with the first file is enough, since equality carries over to the rest. Nothing is
    // weaker than Terrain, so the search can stop here; differing bytes only lower the result to
    // Map and the loop goes on.
    if (identity.map != first.map) return Sameness::Terrain;
    if (identity.bytes != first.bytes) sameness = Sameness::Map;
  }
  return sameness;
}

/// All of a file's bytes, up to the largest user file; none when it cannot be read (the
/// device under an archive can fail while its member is opened, too).
std::optional<platform::FileBytes> ReadAgain(const std::string& path, platform::FileSystem& fileSystem,
                                             std::string& whyNot) {
  // Both kinds of failure end alike for the caller: a file that does not open and a device error
  // while reading each give no bytes, with the reason in `whyNot`.
  try {
    const auto file = fileSystem.OpenForReading(path, whyNot);
    if (!file) return std::nullopt;
    return platform::ReadFileBytes(*file, kLargestUserFile);
  } catch (const platform::ReadError& error) {
    whyNot = error.what();
    return std::nullopt;
  }
}

}  // namespace

std::vector<DuplicateGroup> FindDuplicates(const std::vector<IdentifiedFile>& files, Sameness weakest) {
  std::vector<DuplicateGroup> groups;
  for (std::vector<std::size_t>& gathered : Gather(files, weakest)) {
    // Has to be worked out before the group is moved away in the next statement.
    const Sameness sameness = SamenessOf(files, gathered);
    groups.push_back({sameness, std::move(gathered)});
  }
  return groups;
}

std::vector<std::size_t> FilesToHash(const std::vector<IdentifiedFile>& files, Sameness weakest) {
  std::vector<std::size_t> positions;
  for (const std::vector<std::size_t>& gathered : Gather(files, weakest))
    positions.insert(positions.end(), gathered.begin(), gathered.end());
  // The groups come one after another, so {0, 3} and {1, 2} arrive as 0, 3, 1, 2; sorting restores
  // the order of the files. No position repeats, as a file has just one key.
  std::sort(positions.begin(), positions.end());
  return positions;
}

std::optional<MapIdentity> IdentifyAgain(const std::string& path, platform::FileSystem& fileSystem,
                                         std::string& whyNot) {
  const auto bytes = ReadAgain(path, fileSystem, whyNot);
  if (!bytes) return std::nullopt;
  return IdentifyMap(bytes->span());
}

// Falls back from terrain to map to bytes, depending on which digests exist. The kind is part of
// the key, so a map digest never meets a digest of bytes. Size is set only for bytes; in the other
// keys it stays 0, which lets files of different sizes share a map.
GroupKey KeyOf(const MapIdentity& identity, Sameness weakest) {
  if (weakest == Sameness::Terrain && identity.terrain) return {Sameness::Terrain, *identity.terrain};
  if (weakest != Sameness::Bytes && identity.map) return {Sameness::Map, *identity.map};
  return {Sameness::Bytes, identity.bytes, identity.size};
}

bool QuickKeysSeen::Record(const MapIdentity& quickKeys) {
  const GroupKey key = KeyOf(quickKeys, weakest_);
  const std::lock_guard lock(mutex_);
  // Looking up and inserting are one step under the lock, so of two threads bringing the same new
  // key exactly one is told it was first.
  return !keys_.insert(key).second;
}

std::vector<std::pair<std::size_t, std::string>> IdentifyWhereKeysMeet(
    const std::vector<IdentifiedFile>& files, Sameness weakest, std::vector<std::optional<MapIdentity>>& inFull,
    const ReadingOnEveryCore& reading) {
  // Keeps identities the caller already has and adds empty places for the other files.
  inFull.resize(files.size());
  std::vector<std::size_t> toRead;
  std::vector<std::string> paths;
  for (const std::size_t i : FilesToHash(files, weakest))
    if (!inFull[i]) {
      // The two lists must grow in step: results are matched to positions by their order alone in
      // the loop below.
      toRead.push_back(i);
      paths.push_back(files[i].path);
    }
  ExaminationsInOrder identified(std::move(paths), reading, [](const std::string& path, platform::FileSystem& fileSystem) {
    Examination examination;
    std::string whyNot;
    examination.identity = IdentifyAgain(path, fileSystem, whyNot);
    if (!examination.identity) examination.readError = std::move(whyNot);
    return examination;
  });
  std::vector<std::pair<std::size_t, std::string>> unreadable;
  for (const std::size_t i : toRead) {
    Examination examination = identified.Next();
    inFull[i] = std::move(examination.identity);
    if (!inFull[i]) unreadable.emplace_back(i, examination.readError.value_or(""));
  }
  return unreadable;
}

void HashWhereNeeded(std::vector<IdentifiedFile>& files, Sameness weakest, const ReadingOnEveryCore& reading,
                     std::vector<std::pair<std::string, std::string>>& unreadable,
                     std::vector<std::optional<MapIdentity>> inFull) {
  // Unreadable files are only marked at first. Removing one at once would shift the positions that
  // `inFull` and the remaining results refer to.
  std::vector<bool> lost(files.size(), false);
  for (auto& [i, whyNot] : IdentifyWhereKeysMeet(files, weakest, inFull, reading)) {
    unreadable.emplace_back(files[i].path, std::move(whyNot));
    lost[i] = true;
  }
  for (std::size_t i = 0; i < files.size(); ++i)
    if (inFull[i]) files[i].identity = std::move(*inFull[i]);
  std::size_t i = 0;
  // `i` recovers each file's position before the removal, which relies on the files being visited
  // once each, front to back.
  std::erase_if(files, [&](const IdentifiedFile&) { return lost[i++]; });
}

std::size_t GroupedFiles(const std::vector<DuplicateGroup>& groups) {
  std::size_t count = 0;
  for (const DuplicateGroup& group : groups) count += group.files.size();
  return count;
}

}  // namespace tarvik::examine
