// Speed of the reader and the minimap renderer on each map file, beside a plain
// open + read + close of the same file's bytes: the floor that any reading of the file
// pays. At the end a table gives, for each file, how many times that floor reading and
// drawing it takes, in CPU time (user and system), which other programs on the machine
// disturb less than the wall clock.
//
//   PlainRead/<file>        open, fstat, read the whole file, close
//   ReadAndRender/<file>    the examination of tarvik-info: ReadUserFile drawing every minimap
//   ReadUserFile/<file>     ReadUserFile alone, ignoring the drawing requests
//   RenderMinimap/<file>    RenderMinimap alone, on bytes already in memory
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

#include "bench_maps.h"
#include "cpu_time_reporter.h"
#include "core/user_file_reader.h"
#include "examine/examination.h"
#include "minimap/renderer.h"
#include "platform/file_bytes.h"

namespace {

using tarvik::bench::BenchMap;

/// The plain reading, straight through the system calls, into a buffer of the file's size
/// as the reader allocates one.
tarvik::platform::FileBytes PlainRead(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error(std::string("cannot open ") + path);
  struct stat status {};
  ::fstat(fd, &status);
  tarvik::platform::FileBytes bytes(static_cast<std::size_t>(status.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  ::close(fd);
  bytes.Shrink(done);
  return bytes;
}

void BM_PlainRead(benchmark::State& state, const BenchMap& map) {
  const std::string path = map.path.string();
  for (auto _ : state) {
    auto bytes = PlainRead(path.c_str());
    benchmark::DoNotOptimize(bytes.data());
  }
}

void BM_ReadAndRender(benchmark::State& state, const BenchMap& map) {
  const std::string path = map.path.string();
  for (auto _ : state) {
    auto examination = tarvik::examine::Examine(path, tarvik::platform::RealFileSystem());
    benchmark::DoNotOptimize(examination);
  }
}

void BM_ReadUserFile(benchmark::State& state, const BenchMap& map) {
  const std::string path = map.path.string();
  tarvik::TReadListener ignoringEverything;
  for (auto _ : state) {
    tarvik::TUserFileInfo info;
    benchmark::DoNotOptimize(tarvik::ReadUserFile(path, info, ignoringEverything));
  }
}

/// What the reader asked the renderer to draw, with the bytes it draws from; none for a
/// file whose examination drew nothing.
struct CapturedRequest {
  tarvik::TMinimapRequest request;
  std::vector<std::byte> bytes;
};

std::optional<CapturedRequest> CaptureRequest(const BenchMap& map) {
  using tarvik::examine::ListenerCall;
  const std::string path = map.path.string();
  const auto examination = tarvik::examine::Examine(path, tarvik::platform::RealFileSystem());
  const auto& calls = examination.calls;
  const auto drawing = std::find_if(calls.begin(), calls.end(),
                                    [](const ListenerCall& call) { return call.kind == ListenerCall::Kind::Minimap; });
  if (drawing == calls.end() || !examination.pictures) return std::nullopt;
  const tarvik::platform::FileBytes bytes = PlainRead(path.c_str());
  return CapturedRequest{drawing->request, {bytes.data(), bytes.data() + bytes.size()}};
}

void BM_RenderMinimap(benchmark::State& state, const CapturedRequest& captured) {
  for (auto _ : state) {
    tarvik::TUserFileInfo info;
    auto pictures = tarvik::RenderMinimap(captured.request, info);
    benchmark::DoNotOptimize(pictures);
  }
}

/// The console output, then the table of read-and-render time over plain-read time.
class RatioReporter final : public tarvik::bench::CpuTimeReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nCPU time per file\n%-36s %14s %14s %8s\n", "file", "PlainRead", "ReadAndRender",
                "ratio");
    std::vector<double> drawnRatios;
    for (const auto& [file, byKind] : TimesBySubject()) {
      const auto plain = byKind.find("PlainRead"), full = byKind.find("ReadAndRender");
      if (plain == byKind.end() || full == byKind.end()) continue;
      const double plainTime = plain->second, fullTime = full->second;
      std::printf("%-36s %11.1f us %11.1f us %8.2f\n", file.c_str(), plainTime / 1000,
                  fullTime / 1000, fullTime / plainTime);
      if (drawn_.count(file)) drawnRatios.push_back(fullTime / plainTime);
    }
    if (drawnRatios.empty()) return;
    // The median over the files the examination draws: a file that is refused before its
    // drawing says nothing of the drawing's cost.
    std::sort(drawnRatios.begin(), drawnRatios.end());
    const std::size_t n = drawnRatios.size();
    std::printf("median ratio over the %zu drawn files: %.2f\n", n,
                n % 2 ? drawnRatios[n / 2] : (drawnRatios[n / 2 - 1] + drawnRatios[n / 2]) / 2);
  }

  /// Names a file whose examination draws its minimap.
  void AddDrawn(const std::string& file) { drawn_.insert(file); }

 private:
  std::set<std::string> drawn_;
};


}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  const std::filesystem::path scratch = tarvik::bench::MakeScratchFolder();
  const std::vector<BenchMap> maps = tarvik::bench::BenchMaps(scratch);
  std::vector<CapturedRequest> requests;
  requests.reserve(maps.size());

  RatioReporter reporter;
  for (const BenchMap& map : maps) {
    benchmark::RegisterBenchmark(("PlainRead/" + map.name).c_str(), BM_PlainRead, map);
    benchmark::RegisterBenchmark(("ReadAndRender/" + map.name).c_str(), BM_ReadAndRender, map);
    benchmark::RegisterBenchmark(("ReadUserFile/" + map.name).c_str(), BM_ReadUserFile, map);
    if (auto captured = CaptureRequest(map)) {
      reporter.AddDrawn(map.name);
      requests.push_back(std::move(*captured));
      requests.back().request.FileBytes = requests.back().bytes;
      benchmark::RegisterBenchmark(("RenderMinimap/" + map.name).c_str(), BM_RenderMinimap,
                                   std::cref(requests.back()));
    }
  }

  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::filesystem::remove_all(scratch);
  return 0;
}
