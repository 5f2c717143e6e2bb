// libFuzzer target: arbitrary bytes as a user file, through ReadUserFile and every
// RenderMinimap the reader asks for, as the window and tarvik-info run them.
//
// Besides crashes and sanitizer reports it stops on a broken promise of the reading: a
// read error although the file system never fails (the reader or the renderer looked past
// the bytes it was given), a result other than the last verdict reported, a drawing that
// no valid verdict goes with, or a picture that is not 128 x 128.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <span>
#include <string>

#include "core/user_file_reader.h"
#include "minimap/renderer.h"
#include "one_file_system.h"
#include "platform/read_error.h"

namespace {

using tarvik::TReadResult;

bool IsValid(TReadResult result) {
  return result == TReadResult::ValidScenario || result == TReadResult::ValidSavegame;
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "tarvik_reader_fuzz: %s\n", what);
  std::abort();
}

/// Draws every requested minimap and keeps what the checks below need.
class DrawingListener final : public tarvik::TReadListener {
 public:
  explicit DrawingListener(tarvik::TUserFileInfo& info) : info_(info) {}

  void OnWarning(const std::string&) override {}
  void OnDescription(const std::string&) override {}
  void OnDimensions(const std::string&) override {}
  void OnEra(const std::string&) override {}

  void OnDrawMinimap(const tarvik::TMinimapRequest& request) override {
    const tarvik::MinimapPictures pictures = tarvik::RenderMinimap(request, info_);
    for (const auto* picture : {&pictures.Combined, &pictures.Terrain, &pictures.Units})
      if (picture->Width() != tarvik::kMinimapSize || picture->Height() != tarvik::kMinimapSize)
        Fail("a minimap picture is not 128 x 128");
    ++drawings;
  }

  void OnVerdict(TReadResult verdict, const std::string&) override {
    lastVerdict = verdict;
    if (IsValid(verdict)) ++validVerdicts;
  }

  int drawings = 0;
  int validVerdicts = 0;
  std::optional<TReadResult> lastVerdict;

 private:
  tarvik::TUserFileInfo& info_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tarvik::fuzz::OneFileSystem fileSystem({reinterpret_cast<const std::byte*>(data), size});
  tarvik::TUserFileInfo info;
  DrawingListener listener(info);

  TReadResult result;
  try {
    result = tarvik::ReadUserFile("fuzz/input.pud", info, listener, fileSystem);
  } catch (const tarvik::platform::ReadError& error) {
    std::fprintf(stderr, "tarvik_reader_fuzz: read error on bytes that read fine: %s\n",
                 error.what());
    std::abort();
  }

  if (result == TReadResult::CannotOpen) Fail("a file that opens gave CannotOpen");
  if (listener.lastVerdict != result) Fail("the result is not the last verdict reported");
  if (listener.drawings != listener.validVerdicts) Fail("drawings and valid verdicts differ");
  if (info.MapValid != (listener.validVerdicts > 0)) Fail("MapValid disagrees with the verdicts");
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
