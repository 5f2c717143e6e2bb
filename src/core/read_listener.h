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
/// The reader calls it synchronously, in the order in which the texts become known.
class TReadListener {
 public:
  virtual ~TReadListener() = default;
  virtual void OnWarning(const std::string& text) = 0;
  virtual void OnDescription(const std::string& text) = 0;
  virtual void OnDimensions(const std::string& text) = 0;
  virtual void OnEra(const std::string& text) = 0;
  /// Draw the minimap now; the reading goes on when this returns.
  virtual void OnDrawMinimap(const TMinimapRequest& request) = 0;
  virtual void OnVerdict(TReadResult verdict, const std::string& statusText) = 0;
};

}  // namespace tarvik
