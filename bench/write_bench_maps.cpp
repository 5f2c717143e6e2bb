// tarvik_bench_maps DIR: writes the generated benchmark maps into DIR (scripts/bench.sh
// mixes them into its folder of real maps).
#include <cstdio>
#include <exception>

#include "bench_maps.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tarvik_bench_maps DIR\n");
    return 2;
  }
  try {
    tarvik::bench::WriteGeneratedMaps(argv[1]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tarvik_bench_maps: %s\n", error.what());
    return 1;
  }
  return 0;
}
