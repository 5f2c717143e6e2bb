// Speed of reading maps inside a zip beside reading the same maps as files, as
// `tarvik-info -r` does it: list the folder or the archive, then examine each map (counts
// only, no pictures) through the file system that opens archive members. 1,000 maps (the
// real ones round-robin, else the generated ones), in a folder, in a stored zip and in a
// deflated zip. At the end each zip's CPU time is given as a ratio to the folder's.
//
//   RecursiveRead/files          the folder of 1,000 map files
//   RecursiveRead/stored_zip     the same maps in a zip without compression
//   RecursiveRead/deflated_zip   the same maps in a deflated zip
//
//   tarvik_archive_bench [--maps=N] [benchmark options...]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

#include "bench_maps.h"
#include "cpu_time_reporter.h"
#include "core/user_file_reader.h"
#include "examine/examination.h"
#include "platform/archive_file_system.h"
#include "samples/archive_builder.h"

namespace {

namespace fs = std::filesystem;
using tarvik::samples::ArchiveEntry;
using tarvik::samples::ArchiveFormat;

/// How many maps: 1,000, or what --maps=N says (the test suite's short run takes a few).
int mapCount = 1000;

/// Examines every map as tarvik-info -r does; returns how many were valid.
int ExamineAll(const std::vector<std::string>& paths, tarvik::platform::FileSystem& fileSystem) {
  int valid = 0;
  for (const std::string& path : paths) {
    const auto examination = tarvik::examine::Examine(path, fileSystem, {}, tarvik::examine::Drawing::CountsOnly);
    valid += examination.result && tarvik::IsValidVerdict(*examination.result);
  }
  return valid;
}

void BM_Files(benchmark::State& state, const fs::path& folder) {
  tarvik::platform::ArchiveFileSystem fileSystem(tarvik::platform::RealFileSystem(), tarvik::kLargestUserFile);
  for (auto _ : state) {
    std::vector<std::string> paths;
    for (const auto& entry : fs::directory_iterator(folder)) paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    benchmark::DoNotOptimize(ExamineAll(paths, fileSystem));
  }
}

void BM_Zip(benchmark::State& state, const std::string& archive) {
  for (auto _ : state) {
    tarvik::platform::ArchiveFileSystem fileSystem(tarvik::platform::RealFileSystem(), tarvik::kLargestUserFile);
    std::vector<std::string> paths;
    for (const auto& member : fileSystem.List(archive).members)
      paths.push_back(tarvik::platform::JoinMemberPath(archive, member.name));
    benchmark::DoNotOptimize(ExamineAll(paths, fileSystem));
  }
}

/// The console output, then each zip's CPU time over the folder's.
class RatioReporter final : public tarvik::bench::CpuTimeReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto files = times_.find("RecursiveRead/files");
    if (files == times_.end()) return;
    std::printf("\nCPU time over the folder of %d map files\n", mapCount);
    for (const auto& [name, time] : times_)
      if (name != files->first) std::printf("%-28s %6.2f\n", name.c_str(), time / files->second);
  }
};


std::vector<std::byte> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::byte> result(bytes.size());
  std::transform(bytes.begin(), bytes.end(), result.begin(), [](char c) { return std::byte(c); });
  return result;
}

void WriteAll(const fs::path& path, const std::vector<std::byte>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]).starts_with("--maps=")) {
      mapCount = std::max(1, std::atoi(argv[i] + 7));
      std::copy(argv + i + 1, argv + argc, argv + i);
      --argc;
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  const fs::path scratch = tarvik::bench::MakeScratchFolder();
  const std::vector<tarvik::bench::BenchMap> maps = tarvik::bench::BenchMaps(scratch / "sources");
  const fs::path folder = scratch / "maps";
  fs::create_directories(folder);
  std::vector<ArchiveEntry> entries;
  for (int i = 0; i < mapCount; ++i) {
    const auto& map = maps[static_cast<std::size_t>(i) % maps.size()];
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%04d-", i);
    entries.push_back(tarvik::samples::FileEntry(prefix + map.name, ReadAll(map.path)));
    WriteAll(folder / entries.back().name, entries.back().bytes);
  }
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  const std::string stored = (scratch / "stored.zip").string(), deflated = (scratch / "deflated.zip").string();
  WriteAll(stored, tarvik::samples::BuildArchive(ArchiveFormat::ZipStored, entries));
  WriteAll(deflated, tarvik::samples::BuildArchive(ArchiveFormat::ZipDeflated, entries));

  benchmark::RegisterBenchmark("RecursiveRead/files", BM_Files, folder)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("RecursiveRead/stored_zip", BM_Zip, stored)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("RecursiveRead/deflated_zip", BM_Zip, deflated)->Unit(benchmark::kMillisecond);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  fs::remove_all(scratch);
  return 0;
}
