// tarvik-info's heavier modes in process, each beside its reference in the same run:
//
//   Duplicates/json          --json -r over a collection-like folder (bench/collection_folder.py)
//   Duplicates/duplicates    --duplicates -r over it (goal: at most 1.5 x --json)
//   Gallery/floor            the floor reader's loop over a library of --maps=N (10,000) maps:
//                            open, fstat, one pread into one kept buffer, close
//   Gallery/first_run        --gallery OUT -r into an empty folder (goal: at most 3 x the floor)
//   Gallery/one_changed      --gallery again after one map changed (goal: at most 0.3 x the
//                            first run)
//
// The gallery works on every core, so every time is the process's CPU time (all threads)
// and the wall time beside it; the ratios at the end give both.
//
//   tarvik_cli_bench [--maps=N] [--collection=N] [benchmark options...]
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bench_maps.h"
#include "cli/examine_files.h"
#include "cli/gallery_writer.h"
#include "cli/options.h"
#include "cli/output_modes.h"

namespace {

namespace fs = std::filesystem;

int mapCount = 10000;        ///< the gallery's library
int collectionCount = 876;   ///< the duplicates' folder, as scripts/bench.sh makes it

/// Standard output and error go to /dev/null while tarvik-info's runners write, so that
/// the benchmark's own table stays readable.
class Silenced {
 public:
  Silenced() {
    std::fflush(stdout);
    std::fflush(stderr);
    out_ = ::dup(STDOUT_FILENO);
    error_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::close(null);
  }
  ~Silenced() {
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(out_, STDOUT_FILENO);
    ::dup2(error_, STDERR_FILENO);
    ::close(out_);
    ::close(error_);
  }

 private:
  int out_, error_;
};

int RunMode(std::string_view option, const fs::path& folder) {
  tarvik::cli::Options options;
  options.mode = std::string(option);
  options.recursive = true;
  options.files = {folder.string()};
  const Silenced silenced;
  return tarvik::cli::FindOutputMode(option)->run(options);
}

void BM_Mode(benchmark::State& state, std::string_view option, const fs::path& folder) {
  for (auto _ : state) benchmark::DoNotOptimize(RunMode(option, folder));
}

std::vector<std::string> Files(const fs::path& folder) {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

/// bench/floor_reader.cpp's loop.
void BM_Floor(benchmark::State& state, const std::vector<std::string>& files) {
  std::vector<char> buffer;
  for (auto _ : state) {
    long long bytes = 0;
    for (const std::string& file : files) {
      const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      struct stat status {};
      if (::fstat(fd, &status) == 0 && status.st_size > 0) {
        const auto size = static_cast<std::size_t>(status.st_size);
        if (buffer.size() < size) buffer.resize(size);
        bytes += ::pread(fd, buffer.data(), size, 0);
      }
      ::close(fd);
    }
    benchmark::DoNotOptimize(bytes);
  }
}

int WriteGallery(const fs::path& out, const std::vector<std::string>& files) {
  const tarvik::cli::GalleryOutcome outcome =
      tarvik::cli::WriteGallery(out.string(), files, tarvik::cli::CommandLineFileSystem());
  if (!outcome.failure.empty()) std::fprintf(stderr, "gallery: %s\n", outcome.failure.c_str());
  return outcome.maps;
}

void BM_GalleryFirstRun(benchmark::State& state, const fs::path& out, const std::vector<std::string>& files) {
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(out);
    state.ResumeTiming();
    benchmark::DoNotOptimize(WriteGallery(out, files));
  }
}

/// The last byte of one map turned between runs: its bytes, page and pictures change while
/// its size stays.
void BM_GalleryOneChanged(benchmark::State& state, const fs::path& out, const std::vector<std::string>& files) {
  WriteGallery(out, files);
  const std::string& changed = files[files.size() / 2];
  for (auto _ : state) {
    state.PauseTiming();
    std::fstream map(changed, std::ios::in | std::ios::out | std::ios::binary);
    map.seekg(-1, std::ios::end);
    const char last = static_cast<char>(map.get() ^ 1);
    map.seekp(-1, std::ios::end);
    map.put(last);
    map.close();
    state.ResumeTiming();
    benchmark::DoNotOptimize(WriteGallery(out, files));
  }
}

/// The console output, then each figure as a ratio to its reference, in CPU and wall time.
class RatioReporter final : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if ((run.run_type != Run::RT_Iteration && !median) || run.error_occurred) continue;
      const std::string name = run.run_name.function_name;
      if (median || !cpu_.count(name)) {
        cpu_[name] = run.GetAdjustedCPUTime();
        wall_[name] = run.GetAdjustedRealTime();
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-24s %-22s %8s %8s  goal\n", "figure", "reference", "CPU", "wall");
    const struct {
      const char *figure, *reference, *goal;
    } ratios[] = {{"Duplicates/duplicates", "Duplicates/json", "1.5 x"},
                  {"Gallery/first_run", "Gallery/floor", "3 x"},
                  {"Gallery/one_changed", "Gallery/first_run", "0.3 x"}};
    for (const auto& r : ratios) {
      if (!cpu_.count(r.figure) || !cpu_.count(r.reference)) continue;
      std::printf("%-24s %-22s %7.3fx %7.3fx  %s\n", r.figure, r.reference, cpu_[r.figure] / cpu_[r.reference],
                  wall_[r.figure] / wall_[r.reference], r.goal);
    }
  }

 private:
  std::map<std::string, double> cpu_, wall_;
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

  const auto unit = benchmark::kMillisecond;
  benchmark::RegisterBenchmark("Duplicates/json", BM_Mode, "--json", collection)->Unit(unit)->MeasureProcessCPUTime();
  benchmark::RegisterBenchmark("Duplicates/duplicates", BM_Mode, "--duplicates", collection)
      ->Unit(unit)
      ->MeasureProcessCPUTime();
  benchmark::RegisterBenchmark("Gallery/floor", BM_Floor, files)->Unit(unit)->MeasureProcessCPUTime();
  benchmark::RegisterBenchmark("Gallery/first_run", BM_GalleryFirstRun, scratch / "fresh", files)
      ->Unit(unit)
      ->MeasureProcessCPUTime();
  benchmark::RegisterBenchmark("Gallery/one_changed", BM_GalleryOneChanged, scratch / "gallery", files)
      ->Unit(unit)
      ->MeasureProcessCPUTime();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  fs::remove_all(scratch);
  return 0;
}
