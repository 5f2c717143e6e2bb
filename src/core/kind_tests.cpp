// What the scenario and savegame tests share: panel texts and the end of a sound test.
#include "core/kind_tests.h"

#include "core/info_text.h"
#include "core/text_helpers.h"

namespace tarvik::detail {

TReadResult DrawAndConfirm(const ExaminedFile& file, TUserFileInfo& info, TReadListener& listener,
                           std::int32_t mapOffset, std::int32_t unitOffset, TReadResult verdict,
                           const std::string& status) {
  TMinimapRequest request;
  request.Path = file.path;
  request.MapOffset = mapOffset;
  request.UnitOffset = unitOffset;
  request.Dimension = info.Dimension;
  request.Tileset = info.Tileset;
  request.IsScenario = verdict == TReadResult::ValidScenario;
  request.FileBytes = file.bytes.Bytes(0, file.bytes.Size());
  listener.OnDrawMinimap(request);

  listener.OnVerdict(verdict, status);
  info.MapValid = true;
  return verdict;
}

std::string EraText(std::uint8_t tileset) {
  // Eight blanks between the colon and the name, so the names line up in the panel.
  const std::string_view name = TilesetName(tileset);
  return name.empty() ? "" : " Terrain :        " + std::string(name);
}

bool IsValidDimension(std::uint8_t dimension) {
  return dimension == 32 || dimension == 64 || dimension == 96 || dimension == 128;
}

std::string DimensionsText(std::uint8_t dimension) {
  return " Dimensions : " + IntToText(dimension) + " x " + IntToText(dimension);
}

std::string DescriptionText(const std::string& description) {
  return " Description : " + description;
}

}  // namespace tarvik::detail
