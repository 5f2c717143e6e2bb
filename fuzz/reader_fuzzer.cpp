// libFuzzer target: arbitrary bytes as a user file, examined as tarvik-info does: through
// ReadUserFile and every RenderMinimap the reader asks for.
//
// Besides crashes and sanitizer reports it stops on a broken promise of the reading: a
// read error although the file system never fails (the reader or the renderer looked past
// the bytes it was given), a result other than the last verdict reported, a drawing that
// no valid verdict goes with, a drawing that differs from the plain reference drawing, or
// counts without drawing that differ from those of the drawing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "core/user_file_reader.h"
#include "examine/examination.h"
#include "one_file_system.h"
#include "reference_drawing.h"

namespace {

using tarvik::TReadResult;
using tarvik::examine::ListenerCall;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "tarvik_reader_fuzz: %s\n", what);
  std::abort();
}

int Count(const std::vector<ListenerCall>& calls, bool (*counts)(const ListenerCall&)) {
  return static_cast<int>(std::count_if(calls.begin(), calls.end(), counts));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tarvik::fuzz::OneFileSystem fileSystem({reinterpret_cast<const std::byte*>(data), size});
  const tarvik::examine::Examination examination = tarvik::examine::Examine("fuzz/input.pud", fileSystem);
  if (examination.readError) {
    std::fprintf(stderr, "tarvik_reader_fuzz: read error on bytes that read fine: %s\n",
                 examination.readError->c_str());
    std::abort();
  }

  const auto& calls = examination.calls;
  const auto lastVerdict = std::find_if(calls.rbegin(), calls.rend(), [](const ListenerCall& call) {
    return call.kind == ListenerCall::Kind::Verdict;
  });
  const int drawings =
      Count(calls, [](const ListenerCall& call) { return call.kind == ListenerCall::Kind::Minimap; });
  const int validVerdicts = Count(calls, [](const ListenerCall& call) {
    return call.kind == ListenerCall::Kind::Verdict && tarvik::IsValidVerdict(call.verdict);
  });

  if (examination.result == TReadResult::CannotOpen) Fail("a file that opens gave CannotOpen");
  if (lastVerdict == calls.rend() || lastVerdict->verdict != examination.result)
    Fail("the result is not the last verdict reported");
  if (drawings != validVerdicts) Fail("drawings and valid verdicts differ");
  if (examination.info.MapValid != (validVerdicts > 0)) Fail("MapValid disagrees with the verdicts");

  // Every drawing the reader asked for, drawn again from the same bytes, against the
  // reference; the examination keeps the last one.
  std::optional<tarvik::MinimapPictures> last;
  for (const ListenerCall& call : calls) {
    if (call.kind != ListenerCall::Kind::Minimap) continue;
    tarvik::TMinimapRequest request = call.request;
    request.FileBytes = {reinterpret_cast<const std::byte*>(data), size};
    tarvik::TUserFileInfo drawn, counted;
    last = tarvik::RenderMinimap(request, drawn);
    tarvik::CountMinimapUnits(request, counted);
    for (std::size_t player = 0; player < drawn.Players.size(); ++player)
      if (drawn.Players[player].Units != counted.Players[player].Units)
        Fail("counting without drawing counts other units");
    if (drawn.GoldMines != counted.GoldMines || drawn.GoldTotal != counted.GoldTotal ||
        drawn.OilPatches != counted.OilPatches || drawn.OilTotal != counted.OilTotal)
      Fail("counting without drawing counts other gold or oil");
    const tarvik::MinimapPictures reference = tarvik::fuzz::ReferenceDrawing(request);
    if (last->Combined != reference.Combined) Fail("the combined picture differs from the reference");
    if (last->Terrain != reference.Terrain) Fail("the terrain picture differs from the reference");
    if (last->Units != reference.Units) Fail("the unit picture differs from the reference");
  }
  if (last.has_value() != examination.pictures.has_value() ||
      (last && (last->Combined != examination.pictures->Combined ||
                last->Terrain != examination.pictures->Terrain ||
                last->Units != examination.pictures->Units)))
    Fail("the examination keeps other pictures than its last drawing");
  return 0;
}

// Inputs outside the examined sizes stop at the size check, so most mutants are pulled
// back into range; now and then one keeps its size, and some are given the savegame size.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned int seed) {
  size = LLVMFuzzerMutate(data, size, maxSize);
  constexpr auto kSmallest = static_cast<std::size_t>(tarvik::kSmallestUserFile);
  constexpr auto kLargest = static_cast<std::size_t>(tarvik::kLargestUserFile);
  if (maxSize < kSmallest) return size;

  std::minstd_rand random(seed);
  switch (random() % 32) {
    case 0: return size;
    case 1:
      if (maxSize >= kLargest) size = kLargest;
      break;
    default: break;
  }
  const std::size_t wanted = std::clamp(size, kSmallest, std::min(kLargest, maxSize));
  if (wanted > size) std::fill(data + size, data + wanted, std::uint8_t{0});
  return wanted;
}
