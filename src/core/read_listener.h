#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tarvik {

/// The verdict of one reading.
enum class TReadResult {
  CannotOpen,
  NotWarcraftFile,
  ValidScenario,
  CorruptedScenario,
  ValidSavegame,
  CorruptedSavegame,
};

/// The verdict's name, as the command line's trace writes it.
std::string_view ReadResultName(TReadResult result);

/// The verdict in words for people ("valid scenario", "no Warcraft II file", ...).
std::string_view VerdictText(TReadResult result);

/// True for the two verdicts of a file that passed its kind test without damage.
bool IsValidVerdict(TReadResult result);

/// True for the verdicts of a file that passed a kind test, damaged or not.
bool IsWarcraftVerdict(TReadResult result);

/// What the minimap renderer is asked to draw.
struct TMinimapRequest {
  std::string Path;
  std::int32_t MapOffset = 0;   ///< first terrain word
  std::int32_t UnitOffset = 0;  ///< scenario: the unit section's length field; savegame: first record
  std::uint8_t Dimension = 0;
  std::uint8_t Tileset = 0;
  bool IsScenario = true;
  /// The whole file as the reader read it, valid for the duration of the drawing request:
  /// the renderer draws from these bytes instead of reading the file a second time.
  std::span<const std::byte> FileBytes;
};

/// Whoever shows what the reader finds: the browser window, the command line, a test.
/// The reader calls it synchronously, in the order in which the texts become known. Every
/// call does nothing unless overridden: a listener states only what it listens to.
class TReadListener {
 public:
  virtual ~TReadListener() = default;
  virtual void OnWarning(const std::string& /*text*/) {}
  virtual void OnDescription(const std::string& /*text*/) {}
  virtual void OnDimensions(const std::string& /*text*/) {}
  virtual void OnEra(const std::string& /*text*/) {}
  /// Draw the minimap now; the reading goes on when this returns.
  virtual void OnDrawMinimap(const TMinimapRequest& /*request*/) {}
  virtual void OnVerdict(TReadResult /*verdict*/, const std::string& /*statusText*/) {}
  /// Why the file could not be opened, in the system's words ("Permission denied"), after
  /// the warning of a CannotOpen reading.
  virtual void OnOpenFailed(const std::string& /*reason*/) {}
  /// The whole file as the reader read it, before the kind tests; valid for the call only.
  /// Files outside the sizes examined are never read and never reported here.
  virtual void OnFileRead(std::span<const std::byte> /*bytes*/) {}
};

}  // namespace tarvik
