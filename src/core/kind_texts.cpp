// Panel texts that the scenario and savegame tests share.
#include "core/kind_tests.h"
#include "core/path_text.h"

namespace tarvik::detail {

std::string EraText(std::uint8_t tileset) {
  // Eight blanks between the colon and the name, so the names line up in the panel.
  static constexpr const char* kEras[] = {"Forest", "Icelands", "Wastelands", "Swamps"};
  return tileset < std::size(kEras) ? std::string(" Terrain :        ") + kEras[tileset] : "";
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
