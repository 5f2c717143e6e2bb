#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tarvik::fuzz {

/// One generated user file for the fuzzer's starting corpus.
struct SeedMap {
  std::string name;
  std::vector<std::byte> bytes;
};

/// Files that between them reach every branch of the reader and the renderer: each map
/// side and tileset of both kinds, the era block, shifted sections, every check a damaged
/// scenario or savegame can fail, units of every owner and the counted unit types, and the
/// edges of the examined file sizes.
std::vector<SeedMap> BranchSeedMaps();

}  // namespace tarvik::fuzz
