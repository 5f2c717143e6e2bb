#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace tarvik::bench {

/// A map file that the benchmarks read, under the name they report it by.
struct BenchMap {
  std::string name;
  std::filesystem::path path;
};

/// A generated map: its file name and bytes.
struct GeneratedMap {
  std::string name;
  std::vector<std::byte> bytes;
};

/// Scenarios of each map side and a saved game, full of terrain and units, built with the
/// sample builders: what the benchmarks read when the real maps are absent, and the
/// saved game that the real maps lack.
std::vector<GeneratedMap> GeneratedMaps();

/// Writes every generated map into `folder`.
void WriteGeneratedMaps(const std::filesystem::path& folder);

/// A new empty folder under the temporary folder, for the files a benchmark writes.
std::filesystem::path MakeScratchFolder();

/// The folder of real maps: the TARVIK_REALDATA environment variable, else the folder the
/// build was configured with; empty when neither holds the maps.
std::filesystem::path RealDataFolder();

/// The real maps (all of `RealDataFolder()`), or the generated ones written into
/// `scratch` when there are none; the generated saved game in either case.
std::vector<BenchMap> BenchMaps(const std::filesystem::path& scratch);

}  // namespace tarvik::bench
