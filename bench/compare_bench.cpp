// Speed of comparing two maps (tarvik-info --compare) beside the floor of reading both:
// for each pair, open, fstat, one pread of the whole file into a kept buffer and close, for
// each of the two files, as bench/floor_reader.cpp does. The pairs are neighbouring real
// maps (other maps, compared section by section or, where one holds no whole map, by
// bytes) and each real map beside a copy of it with one tile and one unit changed (the
// same map's variant, every cell compared). At the end a table gives, for each pair, how
// many times the floor the comparison takes in CPU time, and the median over the pairs.
//
//   FloorReadBoth/<pair>   the floor
//   ExamineBoth/<pair>     the examination of both files alone (tarvik-info --json's reading),
//                          for the share of the comparison's own work
//   CompareFiles/<pair>    examine::CompareFiles, as --compare runs it (no picture)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>

#include "bench_maps.h"
#include "page_buffer.h"
#include "cpu_time_reporter.h"
#include "core/pud_sections.h"
#include "examine/examination.h"
#include "examine/map_comparison.h"

namespace {

using tarvik::bench::BenchMap;

struct Pair {
  std::string name;
  std::string first, second;
};

void FloorRead(const char* path, tarvik::bench::PageBuffer& buffer) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error(std::string("cannot open ") + path);
  struct stat status {};
  if (::fstat(fd, &status) == 0 && status.st_size > 0) {
    const auto size = static_cast<std::size_t>(status.st_size);
    benchmark::DoNotOptimize(::pread(fd, buffer.Reserve(size), size, 0));
  }
  ::close(fd);
}

void BM_FloorReadBoth(benchmark::State& state, const Pair& pair) {
  tarvik::bench::PageBuffer buffer;
  for (auto _ : state) {
    FloorRead(pair.first.c_str(), buffer);
    FloorRead(pair.second.c_str(), buffer);
    benchmark::DoNotOptimize(buffer.Reserve(0));
  }
}

void BM_ExamineBoth(benchmark::State& state, const Pair& pair) {
  using namespace tarvik::examine;
  for (auto _ : state) {
    auto first = Examine(pair.first, tarvik::platform::RealFileSystem(), {}, Drawing::CountsOnly);
    auto second = Examine(pair.second, tarvik::platform::RealFileSystem(), {}, Drawing::CountsOnly);
    benchmark::DoNotOptimize(first);
    benchmark::DoNotOptimize(second);
  }
}

void BM_CompareFiles(benchmark::State& state, const Pair& pair) {
  for (auto _ : state) {
    auto comparison = tarvik::examine::CompareFiles(pair.first, pair.second, tarvik::platform::RealFileSystem());
    benchmark::DoNotOptimize(comparison);
  }
}

std::vector<std::byte> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::byte> bytes(chars.size());
  std::memcpy(bytes.data(), chars.data(), chars.size());
  return bytes;
}

/// A copy of a scenario with its first tile and its first unit's column changed, written
/// into `folder`; none for a file that holds no whole map.
std::optional<std::string> WriteVariant(const BenchMap& map, const std::filesystem::path& folder) {
  std::vector<std::byte> bytes = ReadAll(map.path);
  const auto sections = tarvik::PudSections(bytes);
  if (!sections) return std::nullopt;
  const tarvik::PudSection* tiles = tarvik::FindSection(*sections, "MTXM");
  const tarvik::PudSection* units = tarvik::FindSection(*sections, "UNIT");
  if (tiles == nullptr || units == nullptr || tiles->data.size() < 2 || units->data.size() < 8) return std::nullopt;
  const auto at = [&bytes](std::span<const std::byte> data) { return static_cast<std::size_t>(data.data() - bytes.data()); };
  const std::size_t tile = at(tiles->data), unit = at(units->data);
  bytes[tile] ^= std::byte{0x10};
  bytes[unit] = std::byte{static_cast<unsigned char>((std::to_integer<unsigned>(bytes[unit]) + 3) & 0x7F)};
  const std::filesystem::path out = folder / ("variant of " + map.name);
  std::ofstream(out, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
  return out.string();
}

/// The console output, then the table of comparison time over floor time.
class RatioReporter final : public tarvik::bench::CpuTimeReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nCPU time per pair\n%-56s %10s %10s %10s %7s %7s\n", "pair", "floor", "examine", "compare",
                "exam.x", "ratio");
    std::vector<double> ratios;
    for (const auto& [pair, byKind] : TimesBySubject()) {
      const auto floor = byKind.find("FloorReadBoth"), compare = byKind.find("CompareFiles"),
                 examine = byKind.find("ExamineBoth");
      if (floor == byKind.end() || compare == byKind.end() || examine == byKind.end()) continue;
      const double ratio = compare->second / floor->second;
      std::printf("%-56s %7.1f us %7.1f us %7.1f us %7.2f %7.2f\n", pair.c_str(), floor->second / 1000,
                  examine->second / 1000, compare->second / 1000, examine->second / floor->second, ratio);
      ratios.push_back(ratio);
    }
    if (ratios.empty()) return;
    std::sort(ratios.begin(), ratios.end());
    const std::size_t n = ratios.size();
    std::printf("median ratio over %zu pairs: %.2f (highest %.2f)\n", n,
                n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2, ratios.back());
  }
};


}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  const std::filesystem::path scratch = tarvik::bench::MakeScratchFolder();
  std::vector<BenchMap> maps = tarvik::bench::BenchMaps(scratch);
  std::sort(maps.begin(), maps.end(), [](const BenchMap& a, const BenchMap& b) { return a.name < b.name; });
  std::vector<Pair> pairs;
  for (std::size_t i = 0; i + 1 < maps.size(); i += 2)
    pairs.push_back({maps[i].name + " : " + maps[i + 1].name, maps[i].path.string(), maps[i + 1].path.string()});
  for (const BenchMap& map : maps)
    if (const auto variant = WriteVariant(map, scratch))
      pairs.push_back({map.name + " : its variant", map.path.string(), *variant});

  for (const Pair& pair : pairs) {
    benchmark::RegisterBenchmark(("FloorReadBoth/" + pair.name).c_str(), BM_FloorReadBoth, pair);
    benchmark::RegisterBenchmark(("ExamineBoth/" + pair.name).c_str(), BM_ExamineBoth, pair);
    benchmark::RegisterBenchmark(("CompareFiles/" + pair.name).c_str(), BM_CompareFiles, pair);
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::filesystem::remove_all(scratch);
  return 0;
}
