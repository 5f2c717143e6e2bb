// tarvik-info's heavier modes, each run as the program is run and beside its reference in
// the same run:
//
//   Duplicates/json          --json -r over a collection-like folder (bench/collection_folder.py)
//   Duplicates/duplicates    --duplicates -r over it (goal: at most 1.5 x --json)
//   Gallery/floor            tarvik_floor_reader over a library of --maps=N (10,000) maps:
//                            open, fstat, one pread into one kept buffer, close
//   Gallery/first_run        --gallery OUT -r into an empty folder (goal: at most 3 x the floor)
//   Gallery/one_changed      --gallery again after one map changed (goal: at most 0.3 x the
//                            first run)
//   Distinct/floor           the floor reader over a library of as many distinct maps: the
//                            same ones, each copy with one terrain cell (or a byte near the
//                            end of a file without terrain) of its own, as a collection's
//                            maps mostly differ; every map of the library above is a copy
//                            of another, which makes the gallery hash every one in full
//   Distinct/first_run       --gallery OUT -r over them into an empty folder (3 x)
//
// Each program runs as a child process, as scripts/bench.sh runs them: its CPU time (user +
// system, all threads: the gallery works on every core) and its wall time are measured,
// and the ratios at the end give both.
//
//   tarvik_cli_bench [--maps=N] [--collection=N] [benchmark options...]
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bench_maps.h"
#include "cpu_time_reporter.h"

namespace {

namespace fs = std::filesystem;

int mapCount = 10000;        ///< the gallery's library
int collectionCount = 876;   ///< the duplicates' folder, as scripts/bench.sh makes it

/// Runs `arguments` (the program first) with its output to /dev/null; adds its CPU time
/// (user + system) to `cpuSeconds` and gives its wall time in seconds.
double Run(const std::vector<std::string>& arguments, double& cpuSeconds) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  ::wait4(child, &status, 0, &usage);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  cpuSeconds += usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec * 1e-6;
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) std::fprintf(stderr, "%s exited with %d\n", argv[0], status);
  return wall;
}

/// Times `arguments` each iteration, after `prepare` (untimed).
void BM_Program(benchmark::State& state, std::vector<std::string> arguments, std::function<void()> prepare) {
  double cpu = 0;
  for (auto _ : state) {
    if (prepare) prepare();
    state.SetIterationTime(Run(arguments, cpu));
  }
  state.counters["cpu_ms"] = benchmark::Counter(cpu * 1e3, benchmark::Counter::kAvgIterations);
}

std::vector<std::string> Files(const fs::path& folder) {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

/// Turns the last byte of `path`: its bytes, page and pictures change while its size stays.
void TurnLastByte(const std::string& path) {
  std::fstream map(path, std::ios::in | std::ios::out | std::ios::binary);
  map.seekg(-1, std::ios::end);
  const char last = static_cast<char>(map.get() ^ 1);
  map.seekp(-1, std::ios::end);
  map.put(last);
}

/// The bytes of the `copy`-th copy of a map, made unlike every other copy: one cell of its
/// terrain ("MTXM") takes another cell's tile, or in a file without terrain a byte near its
/// end is turned.
std::vector<char> DistinctCopy(std::vector<char> bytes, std::size_t copy) {
  for (std::size_t at = 0; at + 8 <= bytes.size();) {
    std::uint32_t length;
    std::memcpy(&length, bytes.data() + at + 4, 4);
    const std::size_t start = at + 8, cells = std::min<std::size_t>(length, bytes.size() - start) / 2;
    if (std::string_view(bytes.data() + at, 4) == "MTXM" && cells > 1) {
      char* cell = bytes.data() + start + 2 * (copy % cells);
      for (std::size_t step = 1; step < cells; ++step) {
        const char* other = bytes.data() + start + 2 * ((copy % cells + step) % cells);
        if (std::memcmp(cell, other, 2) != 0) {
          std::memcpy(cell, other, 2);
          return bytes;
        }
      }
      return bytes;
    }
    at = start + length;
  }
  if (bytes.size() > 64) bytes[bytes.size() - 1 - copy % 64] ^= static_cast<char>(1 + copy / 64 % 255);
  return bytes;
}

/// The console output, then each figure as a ratio to its reference, in CPU and wall time.
class RatioReporter final : public tarvik::bench::CpuTimeReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-24s %-22s %8s %8s  goal\n", "figure", "reference", "CPU", "wall");
    const struct {
      const char *figure, *reference, *goal;
    } ratios[] = {{"Duplicates/duplicates", "Duplicates/json", "1.5 x"},
                  {"Gallery/first_run", "Gallery/floor", "3 x"},
                  {"Gallery/one_changed", "Gallery/first_run", "0.3 x"},
                  {"Distinct/first_run", "Distinct/floor", "3 x"}};
    for (const auto& r : ratios) {
      if (!times_.count(r.figure) || !times_.count(r.reference)) continue;
      std::printf("%-24s %-22s %7.3fx %7.3fx  %s\n", r.figure, r.reference, times_[r.figure] / times_[r.reference],
                  wallTimes_[r.figure] / wallTimes_[r.reference], r.goal);
    }
  }
};

void Copy(const fs::path& from, const fs::path& to) { fs::copy_file(from, to, fs::copy_options::overwrite_existing); }

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc;) {
    const std::string_view argument = argv[i];
    int* value = argument.starts_with("--maps=")         ? &mapCount
                 : argument.starts_with("--collection=") ? &collectionCount
                                                         : nullptr;
    if (value == nullptr) {
      ++i;
      continue;
    }
    *value = std::max(1, std::atoi(argv[i] + argument.find('=') + 1));
    std::copy(argv + i + 1, argv + argc, argv + i);
    --argc;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  const fs::path scratch = tarvik::bench::MakeScratchFolder();
  const std::vector<tarvik::bench::BenchMap> maps = tarvik::bench::BenchMaps(scratch / "sources");

  // The library of the gallery: the maps copied round-robin under distinct names.
  const fs::path library = scratch / "library";
  fs::create_directories(library);
  for (int i = 0; i < mapCount; ++i) {
    const auto& map = maps[static_cast<std::size_t>(i) % maps.size()];
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%05d-", i);
    Copy(map.path, library / (prefix + map.name));
  }
  const std::vector<std::string> files = Files(library);

  // The library of distinct maps.
  const fs::path distinct = scratch / "distinct";
  fs::create_directories(distinct);
  for (int i = 0; i < mapCount; ++i) {
    const auto& map = maps[static_cast<std::size_t>(i) % maps.size()];
    std::ifstream in(map.path, std::ios::binary);
    const std::vector<char> bytes =
        DistinctCopy(std::vector<char>(std::istreambuf_iterator<char>(in), {}), static_cast<std::size_t>(i) / maps.size());
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%05d-", i);
    std::ofstream(distinct / (prefix + map.name), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  const std::vector<std::string> distinctFiles = Files(distinct);

  // The collection-like folder of scripts/bench.sh, from the same sources.
  const fs::path sources = scratch / "collection-sources", collection = scratch / "collection";
  fs::create_directories(sources);
  for (const auto& map : maps) Copy(map.path, sources / map.name);
  const std::string command = "python3 '" TARVIK_SOURCE_DIR "/bench/collection_folder.py' '" + sources.string() +
                              "' '" + collection.string() + "' " + std::to_string(collectionCount);
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "%s failed\n", command.c_str());
    return 1;
  }

  const std::string info = TARVIK_INFO, floor = TARVIK_FLOOR_READER;
  std::vector<std::string> floorArguments{floor};
  floorArguments.insert(floorArguments.end(), files.begin(), files.end());
  const std::string fresh = (scratch / "fresh").string(), gallery = (scratch / "gallery").string();
  const auto unit = benchmark::kMillisecond;
  auto add = [&](const char* name, std::vector<std::string> arguments, std::function<void()> prepare = {}) {
    benchmark::RegisterBenchmark(name, BM_Program, std::move(arguments), std::move(prepare))->Unit(unit)->UseManualTime();
  };
  add("Duplicates/json", {info, "--json", "-r", collection.string()});
  add("Duplicates/duplicates", {info, "--duplicates", "-r", collection.string()});
  add("Gallery/floor", floorArguments);
  add("Gallery/first_run", {info, "--gallery", fresh, "-r", library.string()}, [&] { fs::remove_all(fresh); });
  double ignored = 0;
  Run({info, "--gallery", gallery, "-r", library.string()}, ignored);
  add("Gallery/one_changed", {info, "--gallery", gallery, "-r", library.string()},
      [&] { TurnLastByte(files[files.size() / 2]); });
  std::vector<std::string> distinctFloorArguments{floor};
  distinctFloorArguments.insert(distinctFloorArguments.end(), distinctFiles.begin(), distinctFiles.end());
  add("Distinct/floor", distinctFloorArguments);
  add("Distinct/first_run", {info, "--gallery", fresh, "-r", distinct.string()}, [&] { fs::remove_all(fresh); });
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  fs::remove_all(scratch);
  return 0;
}
