// tarvik_fuzz_seeds DIR: writes the generated starting corpus of the fuzzer into DIR.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "seed_maps.h"

// Stops at the first file that cannot be written and returns 1, leaving the earlier ones in place;
// a wrong argument count returns 2.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tarvik_fuzz_seeds DIR\n");
    return 2;
  }
  const std::filesystem::path dir(argv[1]);
  std::filesystem::create_directories(dir);
  for (const auto& seed : tarvik::fuzz::BranchSeedMaps()) {
    // Truncating replaces a seed of the same name from an earlier run.
    std::ofstream out(dir / seed.name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(seed.bytes.data()),
              static_cast<std::streamsize>(seed.bytes.size()));
    if (!out) {
      std::fprintf(stderr, "tarvik_fuzz_seeds: cannot write %s\n", (dir / seed.name).c_str());
      return 1;
    }
  }
  return 0;
}
