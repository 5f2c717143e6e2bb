#include "core/user_file_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/kind_tests.h"
#include "platform/file_bytes.h"
#include "platform/native_path.h"
#include "platform/read_error.h"

namespace tarvik {
namespace {

constexpr const char* kNoPanelText = " ---";
constexpr const char* kNotWarcraftStatus =
    " Status : Not a Warcraft II User File ! Please choose another ...";

void ReportNotWarcraftFile(TReadListener& listener) {
  listener.OnDimensions(kNoPanelText);
  listener.OnEra(kNoPanelText);
  listener.OnDescription(kNoPanelText);
  listener.OnVerdict(TReadResult::NotWarcraftFile, kNotWarcraftStatus);
}

/// All of the file in one read, into a buffer that is not cleared first: the read fills
/// it or fails; the bytes of a file held in memory are taken over instead. A file that ends
/// before the size it had when it was opened has changed under us; that is reported like a
/// failed read of the device.
platform::FileBytes ReadWholeFile(platform::ReadableFile& file, std::size_t size) {
  platform::FileBytes bytes;
  if (file.TakeBytes(bytes) && bytes.size() == size) return bytes;
  bytes = platform::FileBytes(size);
  if (file.ReadAt(0, bytes.span()) != size) throw platform::ReadError("The file became shorter while it was read");
  return bytes;
}

}  // namespace

std::string_view ReadResultName(TReadResult result) {
  switch (result) {
    case TReadResult::CannotOpen: return "CannotOpen";
    case TReadResult::NotWarcraftFile: return "NotWarcraftFile";
    case TReadResult::ValidScenario: return "ValidScenario";
    case TReadResult::CorruptedScenario: return "CorruptedScenario";
    case TReadResult::ValidSavegame: return "ValidSavegame";
    case TReadResult::CorruptedSavegame: return "CorruptedSavegame";
  }
  return "";
}

std::string_view VerdictText(TReadResult result) {
  switch (result) {
    case TReadResult::CannotOpen: return "cannot be opened";
    case TReadResult::NotWarcraftFile: return "no Warcraft II file";
    case TReadResult::ValidScenario: return "valid scenario";
    case TReadResult::CorruptedScenario: return "corrupted scenario";
    case TReadResult::ValidSavegame: return "valid savegame";
    case TReadResult::CorruptedSavegame: return "corrupted savegame";
  }
  return "";
}

bool IsValidVerdict(TReadResult result) {
  return result == TReadResult::ValidScenario || result == TReadResult::ValidSavegame;
}

bool IsWarcraftVerdict(TReadResult result) {
  return result != TReadResult::CannotOpen && result != TReadResult::NotWarcraftFile;
}

TReadResult ReadUserFile(const std::string& path, TUserFileInfo& info, TReadListener& listener,
                         platform::FileSystem& fileSystem) {
  info.SelectedPath = path;

  // The open test and the reading open share one descriptor. The file's attributes are
  // left alone: a read-only open needs none of them lifted.
  std::string whyNot;
  auto file = fileSystem.OpenForReading(path, whyNot);
  if (!file) {
    listener.OnWarning("Can not OPEN file " + platform::FileNameOf(path));
    listener.OnOpenFailed(whyNot);
    return TReadResult::CannotOpen;
  }
  info.FileDate = file->LastWriteDosDate();
  info.MapPending = true;
  const std::int64_t size = file->Size();
  // The record holds 32 bits; a larger file is out of range anyway.
  info.FileSize = static_cast<std::int32_t>(std::min<std::int64_t>(size, INT32_MAX));

  if (size < kSmallestUserFile || size > kLargestUserFile) {
    ReportNotWarcraftFile(listener);
    info.MapValid = false;
    return TReadResult::NotWarcraftFile;
  }

  info.Players = {};
  const auto bytes = ReadWholeFile(*file, static_cast<std::size_t>(size));
  // The examination and the drawing need only the bytes: the file, and its lock, go now,
  // so that another reading of it waits an instant at most.
  file.reset();
  const std::span<const std::byte> read = bytes.span();
  listener.OnFileRead(read);
  const detail::ExaminedFile examined{path, ByteReader(read)};

  std::optional<TReadResult> verdict = detail::RunScenarioTest(examined, info, listener);
  if (auto savegame = detail::RunSavegameTest(examined, info, listener)) verdict = savegame;

  if (!verdict) {
    ReportNotWarcraftFile(listener);
    return TReadResult::NotWarcraftFile;
  }
  return *verdict;
}

}  // namespace tarvik
