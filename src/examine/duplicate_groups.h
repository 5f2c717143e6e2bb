#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/map_identity.h"

namespace tarvik::examine {

/// One Warcraft II file among which duplicates are sought.
struct IdentifiedFile {
  std::string path;
  MapIdentity identity;
};

/// Files that hold the same map.
struct DuplicateGroup {
  enum class Sameness {
    Bytes,  ///< every file has the same bytes
    Map,    ///< the same map; the bytes of some files differ
  };
  Sameness sameness = Sameness::Bytes;
  std::vector<std::size_t> files;  ///< positions in the files given, in their order
};

/// The groups of two or more among `files`: a scenario with a map digest goes with the
/// scenarios of the same map digest, any other file with the files of the same bytes.
/// Each file is hashed once and never compared with another byte by byte. The groups
/// come in the order of their first files.
std::vector<DuplicateGroup> FindDuplicates(const std::vector<IdentifiedFile>& files);

/// The number of files in all of `groups`.
std::size_t GroupedFiles(const std::vector<DuplicateGroup>& groups);

}  // namespace tarvik::examine
