// The steps of one collection thumbnail, on each real map (or the generated ones), beside
// the plain reading of the same file: where a first opening's thumbnails spend their time.
//
//   PlainRead        open, fstat, one read of the whole file, close
//   ExamineCounts    the row's examination alone, as when no thumbnail is asked for
//   ExaminePictures  the row's examination with its pictures drawn
//   Indexed          the combined minimap as a palette and indices
//   Encode           the thumbnail's PNG bytes (palette, fast deflate, its texts)
//   EncodeRgb        the same as an RGB PNG, as thumbnails were: what the palette saves
//   Write            the PNG written into the thumbnail folder (a temporary file, a rename)
//
// CPU times, summed over the files; at the end each step's total as a ratio to PlainRead's.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "bench_maps.h"
#include "collection/thumbnails.h"
#include "cpu_time_reporter.h"
#include "examine/examination.h"
#include "png/indexed_picture.h"
#include "platform/file_bytes.h"
#include "png/png_text.h"

namespace {

namespace fs = std::filesystem;
using namespace tarvik;

struct DrawnMap {
  std::string path;
  Image minimap;
};

/// Into a buffer taken as the reader takes its own.
platform::FileBytes PlainRead(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat status {};
  ::fstat(fd, &status);
  platform::FileBytes bytes(static_cast<std::size_t>(status.st_size));
  const ssize_t got = ::read(fd, bytes.data(), bytes.size());
  ::close(fd);
  bytes.Shrink(got > 0 ? static_cast<std::size_t>(got) : 0);
  return bytes;
}

const std::vector<png::PngText> kTexts = {{"Thumb::URI", "file:///home/player/maps/forest%20battle.pud"},
                                          {"Thumb::MTime", "1765000000"}};

void BM_PlainRead(benchmark::State& state, const std::vector<DrawnMap>* maps) {
  for (auto _ : state)
    for (const DrawnMap& map : *maps) benchmark::DoNotOptimize(PlainRead(map.path));
}

void BM_ExaminePictures(benchmark::State& state, const std::vector<DrawnMap>* maps) {
  for (auto _ : state)
    for (const DrawnMap& map : *maps)
      benchmark::DoNotOptimize(examine::Examine(map.path, platform::RealFileSystem(), {}, examine::Drawing::Pictures,
                                                examine::Identify::No));
}

void BM_ExamineCounts(benchmark::State& state, const std::vector<DrawnMap>* maps) {
  for (auto _ : state)
    for (const DrawnMap& map : *maps)
      benchmark::DoNotOptimize(examine::Examine(map.path, platform::RealFileSystem(), {},
                                                examine::Drawing::CountsOnly, examine::Identify::No));
}

void BM_EncodeRgb(benchmark::State& state, const std::vector<DrawnMap>* maps) {
  std::size_t bytes = 0;
  for (auto _ : state)
    for (const DrawnMap& map : *maps)
      bytes += png::EncodePngWithText(map.minimap, kTexts, png::Compression::Fast, png::PixelFormat::Rgb).size();
  state.counters["png_bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations() * maps->size());
}

void BM_Indexed(benchmark::State& state, const std::vector<DrawnMap>* maps) {
  for (auto _ : state)
    for (const DrawnMap& map : *maps) benchmark::DoNotOptimize(png::IndexedOf(map.minimap));
}

void BM_Encode(benchmark::State& state, const std::vector<DrawnMap>* maps) {
  std::size_t bytes = 0;
  for (auto _ : state)
    for (const DrawnMap& map : *maps)
      bytes += png::EncodePngWithText(map.minimap, kTexts, png::Compression::Fast, png::PixelFormat::PaletteWhereFew)
                   .size();
  state.counters["png_bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations() * maps->size());
}

void BM_Write(benchmark::State& state, const std::vector<DrawnMap>* maps) {
  const fs::path folder = bench::MakeScratchFolder();
  int round = 0;
  for (auto _ : state) {
    ++round;
    for (std::size_t i = 0; i < maps->size(); ++i)
      benchmark::DoNotOptimize(collection::WriteThumbnail(
          (*maps)[i].minimap, "file:///maps/" + std::to_string(round) + "/" + std::to_string(i) + ".pud", 1765000000,
          collection::ThumbnailSize::Normal, folder.string()));
  }
  fs::remove_all(folder);
}

/// The console output, then each step's CPU time as a ratio to the plain reading's.
class StepReporter final : public bench::CpuTimeReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto plain = times_.find("PlainRead");
    if (plain == times_.end()) return;
    std::printf("\nCPU time of each step over the plain reading's, summed over the maps:\n");
    for (const auto& [name, time] : times_) std::printf("  %-16s %6.2f x\n", name.c_str(), time / plain->second);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const fs::path scratch = bench::MakeScratchFolder();
  std::vector<DrawnMap> maps;
  for (const bench::BenchMap& map : bench::BenchMaps(scratch)) {
    const examine::Examination examination = examine::Examine(map.path.string(), platform::RealFileSystem());
    if (examination.Valid()) maps.push_back({map.path.string(), examination.pictures->Combined});
  }
  for (const auto& [name, function] :
       std::initializer_list<std::pair<const char*, void (*)(benchmark::State&, const std::vector<DrawnMap>*)>>{
           {"PlainRead", BM_PlainRead},
           {"ExamineCounts", BM_ExamineCounts},
           {"ExaminePictures", BM_ExaminePictures},
           {"Indexed", BM_Indexed},
           {"Encode", BM_Encode},
           {"EncodeRgb", BM_EncodeRgb},
           {"Write", BM_Write}})
    benchmark::RegisterBenchmark(name, function, &maps)->Unit(benchmark::kMillisecond);
  StepReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("(%zu drawn maps)\n", maps.size());
  fs::remove_all(scratch);
  benchmark::Shutdown();
  return 0;
}
