// The collection index on a library of maps (default 10,000: the real maps and the
// generated ones copied round-robin under other names into folders of 100), each figure
// beside the floor measured in the same run: the floor reader's open, fstat, one pread
// into a kept buffer, close of every file, on one core, warm page cache.
//
//   Floor                    the floor reader over every file, one core
//   FirstOpeningRows         no cache: every row shown, examined on every core
//   FirstOpening             no cache: every row, its sameness groups, the cache written
//   FirstOpeningThumbnails   no cache, no thumbnails, every 128-pixel thumbnail of the grid
//                            asked for at the start: every row shown and every thumbnail
//                            drawn and written (the sameness digests may still be under way)
//   ThumbnailsAfterOpening   no cache, no thumbnails: every row, its groups and the cache,
//                            and only then every thumbnail asked for, drawn and written
//   SecondOpening            the cache of a first opening: every row and the 40
//                            thumbnails of a screenful of the grid shown
//   RowsMemory               the resident memory that 10,000 rows add (index and the
//                            window's copy of the rows)
//
//   tarvik_collection_bench [--maps=N] [--hard-links] [benchmark options...]
// --hard-links makes every copy of a map a hard link to its first copy: a library of
// 100,000 paths that the page cache holds whole on a machine whose memory would not hold
// 13 GB of copies (the walk and the cache see 100,000 files all the same).
// Before each timed opening the floor reader reads every file once more, untimed: the load
// of a shared machine changes from second to second, so each opening is compared with the
// floor of its own moment. At the end a table gives each opening's median ratio to the
// floor over its iterations (and the ratio of its mean time to Floor's).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string_view>
#include <thread>

#include "bench_maps.h"
#include "page_buffer.h"
#include "collection/collection_index.h"

namespace {

namespace fs = std::filesystem;
using namespace tarvik;

int mapCount = 10000;
bool hardLinks = false;
constexpr int kFilesPerFolder = 100;
constexpr int kScreenful = 40;

fs::path LibraryFolder() {
  return fs::temp_directory_path() /
         ("tarvik-collection-bench-" + std::to_string(mapCount) + (hardLinks ? "-linked" : ""));
}
fs::path CacheFolder() { return fs::temp_directory_path() / "tarvik-collection-bench-cache"; }

std::vector<std::string>& LibraryFiles() {
  static std::vector<std::string> files;
  return files;
}

/// Writes the library once; a later run finds it complete and keeps it.
void MakeLibrary() {
  const fs::path folder = LibraryFolder();
  const fs::path done = folder / "complete";
  std::vector<bench::GeneratedMap> sources = bench::GeneratedMaps();
  const fs::path real = bench::RealDataFolder();
  if (!real.empty())
    for (const auto& entry : fs::recursive_directory_iterator(real))
      if (entry.is_regular_file() && (entry.path().extension() == ".pud" || entry.path().extension() == ".sav")) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        bench::GeneratedMap map{entry.path().filename().string(), {}};
        map.bytes.resize(bytes.size());
        std::memcpy(map.bytes.data(), bytes.data(), bytes.size());
        sources.push_back(std::move(map));
      }
  const bool complete = fs::exists(done);
  for (int i = 0; i < mapCount; ++i) {
    const bench::GeneratedMap& source = sources[static_cast<std::size_t>(i) % sources.size()];
    const fs::path sub = folder / ("folder " + std::to_string(i / kFilesPerFolder));
    const fs::path path = sub / (std::to_string(i) + " " + source.name);
    LibraryFiles().push_back(path.string());
    if (complete) continue;
    fs::create_directories(sub);
    if (hardLinks && static_cast<std::size_t>(i) >= sources.size())
      fs::create_hard_link(LibraryFiles()[static_cast<std::size_t>(i) % sources.size()], path);
    else
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(source.bytes.data()), static_cast<std::streamsize>(source.bytes.size()));
  }
  std::ofstream{done};
}

/// The floor reader's loop (bench/floor_reader.cpp), in this process.
long long FloorRead(const std::vector<std::string>& files) {
  bench::PageBuffer buffer;
  long long bytes = 0;
  for (const std::string& file : files) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && status.st_size > 0) {
      const auto size = static_cast<std::size_t>(status.st_size);
      const ssize_t got = ::pread(fd, buffer.Reserve(size), size, 0);
      if (got > 0) bytes += got;
    }
    ::close(fd);
  }
  return bytes;
}

collection::IndexOptions Options() {
  collection::IndexOptions options;
  options.cacheFolder = (CacheFolder() / "tarvik").string();
  options.thumbnailFolder = (CacheFolder() / "thumbnails").string();
  return options;
}

/// Takes changes until the index is finished and no thumbnail waits; every row taken.
std::vector<collection::CollectionRow> TakeAll(collection::CollectionIndex& index) {
  std::vector<collection::CollectionRow> rows;
  for (;;) {
    collection::IndexChanges changes = index.TakeChanges();
    rows.insert(rows.end(), std::make_move_iterator(changes.added.begin()),
                std::make_move_iterator(changes.added.end()));
    if (changes.progress.finished && changes.progress.thumbnailsWaiting == 0 && changes.Empty()) return rows;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

void ForgetCache(bool thumbnailsToo) {
  fs::remove_all(CacheFolder() / "tarvik");
  if (thumbnailsToo) fs::remove_all(CacheFolder() / "thumbnails");
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double ProcessCpuSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// The median of `values` (not empty).
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

/// Each timed opening as a ratio to a floor reading taken just before it: its real time,
/// and the CPU time of every thread of the process (which the load of a shared machine
/// changes far less than the real time).
class FloorRatios {
 public:
  /// Reads the floor now; call with the timing paused.
  void ReadFloor() {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuSeconds();
    benchmark::DoNotOptimize(FloorRead(LibraryFiles()));
    floorSeconds_ = SecondsSince(start);
    floorCpuSeconds_ = ProcessCpuSeconds() - cpuStart;
  }
  void StartOpening() {
    start_ = std::chrono::steady_clock::now();
    cpuStart_ = ProcessCpuSeconds();
  }
  void StopOpening() {
    ratios_.push_back(SecondsSince(start_) / floorSeconds_);
    cpuRatios_.push_back((ProcessCpuSeconds() - cpuStart_) / floorCpuSeconds_);
  }
  /// The median ratios as the counters "floor_ratio" and "cpu_ratio".
  void Report(benchmark::State& state) {
    if (ratios_.empty()) return;
    state.counters["floor_ratio"] = Median(ratios_);
    state.counters["cpu_ratio"] = Median(cpuRatios_);
  }

 private:
  double floorSeconds_ = 1;
  double floorCpuSeconds_ = 1;
  std::chrono::steady_clock::time_point start_;
  double cpuStart_ = 0;
  std::vector<double> ratios_;
  std::vector<double> cpuRatios_;
};

void BM_Floor(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(FloorRead(LibraryFiles()));
  state.counters["files"] = static_cast<double>(LibraryFiles().size());
}

void BM_FirstOpening(benchmark::State& state) {
  FloorRatios ratios;
  for (auto _ : state) {
    state.PauseTiming();
    ForgetCache(false);
    ratios.ReadFloor();
    state.ResumeTiming();
    ratios.StartOpening();
    {
      collection::CollectionIndex index(LibraryFolder().string(), Options());
      index.Start();
      const auto rows = TakeAll(index);
      if (rows.size() != LibraryFiles().size()) state.SkipWithError("rows missing");
    }
    ratios.StopOpening();
  }
  ratios.Report(state);
}

/// Takes changes until every row is shown (walked, every file examined); the sameness
/// digests may still be under way.
std::size_t TakeRows(collection::CollectionIndex& index) {
  std::size_t rows = 0;
  for (;;) {
    collection::IndexChanges changes = index.TakeChanges();
    rows += changes.added.size();
    if (!changes.progress.walking && changes.progress.examined == changes.progress.found) return rows;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

void BM_FirstOpeningRows(benchmark::State& state) {
  FloorRatios ratios;
  for (auto _ : state) {
    state.PauseTiming();
    ForgetCache(false);
    ratios.ReadFloor();
    state.ResumeTiming();
    ratios.StartOpening();
    auto index = std::make_unique<collection::CollectionIndex>(LibraryFolder().string(), Options());
    index->Start();
    if (TakeRows(*index) != LibraryFiles().size()) state.SkipWithError("rows missing");
    ratios.StopOpening();
    state.PauseTiming();
    index.reset();
    state.ResumeTiming();
  }
  ratios.Report(state);
}

void BM_FirstOpeningThumbnails(benchmark::State& state) {
  FloorRatios ratios;
  for (auto _ : state) {
    state.PauseTiming();
    ForgetCache(true);
    ratios.ReadFloor();
    state.ResumeTiming();
    ratios.StartOpening();
    auto index = std::make_unique<collection::CollectionIndex>(LibraryFolder().string(), Options());
    index->Start();
    index->RequestAllThumbnails(collection::ThumbnailSize::Normal);
    std::size_t rows = 0, minimaps = 0, thumbnails = 0;
    for (;;) {
      collection::IndexChanges changes = index->TakeChanges();
      rows += changes.added.size();
      for (const collection::CollectionRow& row : changes.added) minimaps += row.HasMinimap();
      for (const collection::ReadyThumbnail& thumbnail : changes.thumbnails) thumbnails += !thumbnail.pngPath.empty();
      const collection::IndexProgress& progress = changes.progress;
      if (!progress.walking && progress.examined == progress.found && progress.thumbnailsWaiting == 0) break;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (rows != LibraryFiles().size() || thumbnails != minimaps || minimaps == 0)
      state.SkipWithError("rows or thumbnails missing");
    ratios.StopOpening();
    state.PauseTiming();
    index.reset();  // the digests of sameness, no longer timed
    state.ResumeTiming();
  }
  ratios.Report(state);
}

void BM_ThumbnailsAfterOpening(benchmark::State& state) {
  FloorRatios ratios;
  for (auto _ : state) {
    state.PauseTiming();
    ForgetCache(true);
    ratios.ReadFloor();
    state.ResumeTiming();
    ratios.StartOpening();
    {
      collection::CollectionIndex index(LibraryFolder().string(), Options());
      index.Start();
      TakeAll(index);
      index.RequestAllThumbnails(collection::ThumbnailSize::Normal);
      TakeAll(index);
    }
    ratios.StopOpening();
  }
  ratios.Report(state);
}

void BM_SecondOpening(benchmark::State& state) {
  {
    ForgetCache(true);
    collection::CollectionIndex first(LibraryFolder().string(), Options());
    first.Start();
    TakeAll(first);
    first.RequestAllThumbnails(collection::ThumbnailSize::Normal);
    TakeAll(first);
  }
  FloorRatios ratios;
  for (auto _ : state) {
    state.PauseTiming();
    ratios.ReadFloor();
    state.ResumeTiming();
    ratios.StartOpening();
    collection::CollectionIndex index(LibraryFolder().string(), Options());
    index.Start();
    // The first batch holds every cached row: a screenful of the grid asks for its thumbnails.
    std::vector<collection::CollectionRow> rows;
    while (rows.empty()) {
      collection::IndexChanges changes = index.TakeChanges();
      rows = std::move(changes.added);
      if (rows.empty()) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    for (int i = 0; i < kScreenful && i < static_cast<int>(rows.size()); ++i)
      index.RequestThumbnail(rows[static_cast<std::size_t>(i)].id, collection::ThumbnailSize::Normal);
    const auto rest = TakeAll(index);
    if (rows.size() + rest.size() != LibraryFiles().size()) state.SkipWithError("rows missing");
    ratios.StopOpening();
  }
  ratios.Report(state);
}

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmRSS:")) return std::atol(line.c_str() + 6);
  return 0;
}

void BM_RowsMemory(benchmark::State& state) {
  for (auto _ : state) {
    const long before = ResidentKiB();
    collection::CollectionIndex index(LibraryFolder().string(), Options());
    index.Start();
    const auto rows = TakeAll(index);
    state.counters["rows_MiB"] = static_cast<double>(ResidentKiB() - before) / 1024.0;
    state.counters["rows"] = static_cast<double>(rows.size());
  }
}

/// Keeps each benchmark's real time per iteration for the table of ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        seconds_[run.run_name.function_name] = run.GetAdjustedRealTime();
        if (const auto ratio = run.counters.find("floor_ratio"); ratio != run.counters.end())
          floorRatios_[run.run_name.function_name] = ratio->second.value;
        if (const auto ratio = run.counters.find("cpu_ratio"); ratio != run.counters.end())
          cpuRatios_[run.run_name.function_name] = ratio->second.value;
      }
  }
  void PrintRatios() const {
    const auto floor = seconds_.find("BM_Floor");
    std::printf("\nTime as a ratio to the floor reader on one core (%d maps): the median of each\n"
                "opening's ratio to the floor read just before it, the mean time's ratio to Floor, and\n"
                "the median ratio of the process's CPU time (every thread) to the floor's:\n",
                mapCount);
    for (const auto& [name, time] : seconds_) {
      if (name == "BM_Floor") continue;
      const auto median = floorRatios_.find(name);
      std::printf("  %-28s", name.c_str());
      if (median != floorRatios_.end()) std::printf(" %6.2f x", median->second);
      else std::printf("         ");
      if (floor != seconds_.end()) std::printf("   (%6.2f x)", time / floor->second);
      if (const auto cpu = cpuRatios_.find(name); cpu != cpuRatios_.end()) std::printf("   CPU %6.2f x", cpu->second);
      std::printf("\n");
    }
  }

 private:
  std::map<std::string, double> seconds_;
  std::map<std::string, double> floorRatios_;
  std::map<std::string, double> cpuRatios_;
};

/// The benchmarks, with fewer iterations for a larger library.
void RegisterBenchmarks() {
  const int few = mapCount > 20000 ? 1 : 3;
  const std::pair<const char*, void (*)(benchmark::State&)> benchmarks[] = {
      {"BM_Floor", BM_Floor},
      {"BM_FirstOpeningRows", BM_FirstOpeningRows},
      {"BM_FirstOpening", BM_FirstOpening},
      {"BM_FirstOpeningThumbnails", BM_FirstOpeningThumbnails},
      {"BM_ThumbnailsAfterOpening", BM_ThumbnailsAfterOpening},
      {"BM_SecondOpening", BM_SecondOpening},
      {"BM_RowsMemory", BM_RowsMemory},
  };
  for (const auto& [name, function] : benchmarks) {
    const std::string_view named(name);
    const int iterations =
        named == "BM_SecondOpening" ? 3 * few : named == "BM_ThumbnailsAfterOpening" || named == "BM_RowsMemory" ? 1 : few;
    benchmark::RegisterBenchmark(name, function)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(iterations);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> arguments;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--maps=", 7) == 0)
      mapCount = std::atoi(argv[i] + 7);
    else if (std::strcmp(argv[i], "--hard-links") == 0)
      hardLinks = true;
    else
      arguments.push_back(argv[i]);
  }
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  RegisterBenchmarks();
  MakeLibrary();
  FloorRead(LibraryFiles());  // the page cache warmed
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  fs::remove_all(CacheFolder());
  benchmark::Shutdown();
  return 0;
}
