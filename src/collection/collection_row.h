#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/read_listener.h"

namespace tarvik::collection {

/// Names one file of a collection for as long as the index lives. A file that changes keeps
/// its id; a file renamed inside the folder (as the watch reports it) keeps it too; a file
/// removed and added again gets a new one. Never 0.
using RowId = std::uint64_t;

/// Everything the collection shows of one *.pud / *.sav file. Plain values, cheap to copy.
struct CollectionRow {
  RowId id = 0;

  // Where it is.
  std::string path;         ///< the full path as raw bytes (open it with exactly these); a member
                            ///< of an archive is "ARCHIVE!/path/in/archive.pud", as tarvik-info names it
  std::string displayName;  ///< the file name as UTF-8; bytes that are no UTF-8 shown as U+FFFD; a
                            ///< member's is the archive's file name, "!/" and the member's name
  std::string folder;       ///< UTF-8 as displayName: the folder relative to the root, "" at the root
                            ///< (a member's: its archive's folder)
  /// For a member of an archive, the archive's path (raw bytes); "" for a file of its own.
  std::string archive;

  // What the reader said; the same values `tarvik-info --json` prints for the file.
  std::optional<TReadResult> verdict;  ///< absent when a read error ended the reading
  std::string verdictName;             ///< ReadResultName ("ValidScenario", ...), as tarvik-info --json; "" when absent
  std::string error;                   ///< the system's text of a read or open error, else ""
  std::string damageId;                ///< DamageReasonId, "" for a file without damage
  std::string damageText;              ///< DamageReasonText, "" for a file without damage
  std::string description;             ///< UTF-8 (files keep Windows-1252)
  std::string era;                     ///< "Forest", ... ; "" where the file has none
  int tileset = 0;                     ///< the raw code
  int mapSize = 0;                     ///< the side in squares: 32, 64, 96, 128; other values as read
  int humanPlayers = 0;                ///< slots whose owner is a person (owner code 5)
  int version = 0;                     ///< scenario 17 or 19 (19 needs the expansion); savegame 1, 2
  bool needsExpansion = false;         ///< a scenario of version 19
  int goldMines = 0;
  std::int64_t goldTotal = 0;

  // The file as the file system saw it when it was read. A member has its own size, and its
  // archive's time and inode (the archive's status keys its members in the cache).
  std::int64_t fileSize = 0;
  std::int64_t modifiedNs = 0;  ///< last modification, nanoseconds since 1970 (UTC)
  std::uint64_t inode = 0;

  bool InArchive() const { return !archive.empty(); }

  /// Sameness: the group of this file at each level, 0 when no other file of the collection
  /// shares it. Ids are stable while the index lives and never shared between levels.
  ///   bytes:   the files have the same bytes;
  ///   map:     the rule of `tarvik-info --duplicates` (the same map digest for scenarios,
  ///            the same bytes for other files);
  ///   terrain: the same dimensions, tileset and tiles (the variants and drafts of one map).
  std::uint32_t sameBytesGroup = 0;
  std::uint32_t sameMapGroup = 0;
  std::uint32_t sameTerrainGroup = 0;

  /// True when the file was read and its minimap can be drawn (a valid scenario or savegame).
  bool HasMinimap() const { return verdict && IsValidVerdict(*verdict); }
};

}  // namespace tarvik::collection
