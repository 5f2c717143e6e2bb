#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collection/collection_row.h"
#include "core/map_identity.h"

struct sqlite3;

namespace tarvik::collection {

/// A file as the cache keeps it: its row (without id and groups) and its identity.
struct CachedFile {
  CollectionRow row;
  std::optional<MapIdentity> identity;
  /// Hashing::QuickKeys, of every Warcraft II file: those that the sameness Terrain meets
  /// rows by (a map's terrain key; a file's size and bytes key), as the cache keeps them.
  std::optional<MapIdentity> quickKeys;
};

/// An archive whose members the cache keeps: its status when they were read. Its members'
/// rows are used while the archive's size, modification time and inode stay the same, and
/// while the cache holds the rows of exactly the members it had (MemberSum).
struct CachedArchive {
  std::string path;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;
  std::uint64_t inode = 0;
  std::uint64_t members = 0;  ///< MemberSum of its members' paths
};

/// A check sum of the paths of an archive's members, in any order: a cache that lost a
/// member's row, or holds one the archive never had, does not match it.
std::uint64_t MemberSum(std::vector<std::string> paths);

/// The SQLite database that keeps the rows of examined files between runs, keyed by path,
/// size, modification time and inode. Only a cache: whatever goes wrong with it (a damaged
/// file, a second Tarvik holding it locked, an older schema, a full or read-only disk), the
/// index works on without it, and the text of `Message` says what happened.
class CollectionCache {
 public:
  /// The version of the tables; a database of another version is emptied and rebuilt.
  static constexpr int kSchemaVersion = 3;

  /// Opens, or makes, the database at `path` (its folder made where missing). No value
  /// when it cannot be used at all; `message` then says why, for the status bar. A
  /// damaged database or one of another version is deleted and made anew, and `message`
  /// says so while the cache works.
  static std::unique_ptr<CollectionCache> Open(const std::string& path, std::string& message);
  ~CollectionCache();

  /// Every file kept below `root` (its paths start with root + "/"). Empty, with a message,
  /// when the reading fails.
  std::vector<CachedFile> Load(const std::string& root, std::string& message);

  /// Every archive kept below `root`, as Load. A member's row is only used while its
  /// archive is kept here with the status it has now.
  std::vector<CachedArchive> LoadArchives(const std::string& root, std::string& message);

  /// Writes `files` and `archives` (replacing what the same paths held) and forgets
  /// `removedPaths` and `removedArchives`, in one transaction. False, with a message, when
  /// that fails; the database is then as it was.
  bool Store(const std::vector<CachedFile>& files, const std::vector<std::string>& removedPaths,
             std::string& message, const std::vector<CachedArchive>& archives = {},
             const std::vector<std::string>& removedArchives = {});

 private:
  explicit CollectionCache(sqlite3* database) : database_(database) {}
  sqlite3* database_;
};

/// The cache's default folder: $XDG_CACHE_HOME/tarvik, or ~/.cache/tarvik.
std::string DefaultCacheFolder();

}  // namespace tarvik::collection
