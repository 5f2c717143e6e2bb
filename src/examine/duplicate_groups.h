#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/map_identity.h"
#include "examine/examinations_in_order.h"
#include "platform/file_system.h"

namespace tarvik::examine {

/// One Warcraft II file among which duplicates are sought.
struct IdentifiedFile {
  std::string path;
  MapIdentity identity;
};

/// What the files of a group share, from the strongest to the weakest.
enum class Sameness {
  Bytes,    ///< every file has the same bytes
  Map,      ///< the same map (MapIdentity::map); the bytes of some files differ
  Terrain,  ///< the same terrain (MapIdentity::terrain); the maps of some files differ
};

/// Files that hold the same map, or with Sameness::Terrain asked for, the same terrain.
struct DuplicateGroup {
  using Sameness = examine::Sameness;
  Sameness sameness = Sameness::Bytes;  ///< the weakest sameness among its files
  std::vector<std::size_t> files;       ///< positions in the files given, in their order
};

/// What binds a file to others at the sameness `weakest`: its map or terrain digest where
/// it has one, else its bytes and size. Identified with quick keys, the bytes are a quick
/// key of them (a file without a map) or zero (files of one size then meet).
struct GroupKey {
  Sameness by;
  Sha256::Digest digest{};
  std::size_t size = 0;
  auto operator<=>(const GroupKey&) const = default;
};

GroupKey KeyOf(const MapIdentity& identity, Sameness weakest);

/// The groups of two or more among `files`, down to the sameness `weakest`:
///   Map (the default): a scenario with a map digest goes with the scenarios of the same
///     map digest, any other file with the files of the same bytes;
///   Terrain: a scenario with a terrain digest goes with the scenarios of the same terrain
///     (a group of one map among them stays a Map or Bytes group), any other file as above;
///   Bytes: every file with the files of the same bytes.
/// Each file is hashed once and never compared with another byte by byte. The groups come
/// in the order of their first files. Every file must be identified in full, or at least
/// those FilesToHash(files, weakest) names (a file whose quick key is unlike any other's is
/// in no group).
std::vector<DuplicateGroup> FindDuplicates(const std::vector<IdentifiedFile>& files,
                                           Sameness weakest = Sameness::Map);

/// The positions of the files among `files`, identified with quick keys only
/// (Hashing::QuickKeys), that FindDuplicates needs the SHA-256 digests of: those that share
/// their map key (or terrain key, with Terrain) with another file, and those without a map
/// that share their size and the quick key of their bytes with another file without one.
/// Files that can be no duplicate are never hashed with SHA-256, as duplicate finders do.
std::vector<std::size_t> FilesToHash(const std::vector<IdentifiedFile>& files, Sameness weakest = Sameness::Map);

/// The quick keys met so far at the sameness `weakest`, for a reader that identifies in
/// full, while a file's bytes are at hand, each file whose key met one recorded before: of
/// the files FilesToHash names afterwards, only the first of each key is left to read
/// again. Safe to use from several threads.
class QuickKeysSeen {
 public:
  explicit QuickKeysSeen(Sameness weakest) : weakest_(weakest) {}
  /// Records the key of a file identified with quick keys; true when a file recorded
  /// before had it.
  bool Record(const MapIdentity& quickKeys);

 private:
  Sameness weakest_;
  std::mutex mutex_;
  std::set<GroupKey> keys_;
};

/// Reads `path` again, whole up to the largest user file, and identifies it in full; none,
/// with the system's text in `whyNot`, when it cannot be read.
std::optional<MapIdentity> IdentifyAgain(const std::string& path, platform::FileSystem& fileSystem,
                                         std::string& whyNot);

/// Identifies in full, into `inFull` (by position in `files`), the files FilesToHash names
/// that it holds no identity for yet (none taken while the file was read), reading them
/// again as `reading` says (on every core, or through one file system); a file that changed
/// in between is identified as it is now. Gives the positions of the files that cannot be
/// read again, with the system's text.
std::vector<std::pair<std::size_t, std::string>> IdentifyWhereKeysMeet(
    const std::vector<IdentifiedFile>& files, Sameness weakest, std::vector<std::optional<MapIdentity>>& inFull,
    const ReadingOnEveryCore& reading);

/// Identifies in full the files FilesToHash names, as IdentifyWhereKeysMeet does, and puts
/// the identities into `files`. A file that cannot be read again is taken out of `files`,
/// its path and the system's text added to `unreadable`.
void HashWhereNeeded(std::vector<IdentifiedFile>& files, Sameness weakest, const ReadingOnEveryCore& reading,
                     std::vector<std::pair<std::string, std::string>>& unreadable,
                     std::vector<std::optional<MapIdentity>> inFull = {});

/// The number of files in all of `groups`.
std::size_t GroupedFiles(const std::vector<DuplicateGroup>& groups);

}  // namespace tarvik::examine
