#include "cli/summary_writer.h"

#include <array>

#include "core/path_text.h"
#include "core/windows1252.h"

namespace tarvik::cli {
namespace {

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

std::string_view EraName(std::uint8_t tileset) {
  static constexpr std::array<std::string_view, 4> kNames = {"Forest", "Icelands", "Wastelands",
                                                             "Swamps"};
  return tileset < kNames.size() ? kNames[tileset] : "unknown";
}

std::string_view RaceName(std::uint8_t race) {
  return race == 0 ? "Human" : race == 1 ? "Orc" : "Neutral";
}

bool IsValid(TReadResult result) {
  return result == TReadResult::ValidScenario || result == TReadResult::ValidSavegame;
}

}  // namespace

std::string PrintableText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127 || (byte >= 0x80 && byte <= 0x9F &&
                                     Windows1252ToUnicode(byte) == char32_t{byte})) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 15]);
    } else {
      out += Windows1252ToUtf8(std::string_view(&c, 1));
    }
  }
  return out;
}

void AppendSummary(const Examination& e, std::string& out) {
  out += PrintableText(e.path) + "\n";
  if (e.readError) {
    out += "  Error:       " + PrintableText(*e.readError) + "\n\n";
    return;
  }
  const TReadResult result = *e.result;
  const TUserFileInfo& info = e.info;
  out += "  Verdict:     " + std::string(VerdictText(result));
  if (result == TReadResult::CorruptedScenario || result == TReadResult::CorruptedSavegame)
    out += " (" + std::string(DamageReasonText(info.Damage)) + ")";
  out += "\n";
  if (result == TReadResult::CannotOpen || result == TReadResult::NotWarcraftFile) {
    out += "\n";
    return;
  }
  out += "  Description: " + PrintableText(info.Description) + "\n";
  out += "  Era:         " + std::string(EraName(info.Tileset)) + "\n";
  out += "  Dimensions:  " + IntToText(info.Dimension) + " x " + IntToText(info.Dimension) + "\n";
  if (IsValid(result)) {
    for (std::size_t i = 0; i < info.Players.size(); ++i) {
      const auto& p = info.Players[i];
      out += "  Player " + IntToText(static_cast<std::int32_t>(i) + 1) + ":    " +
             std::string(RaceName(p.Race)) + ", " + std::string(OwnerKindText(p.Owner)) + ", " +
             IntToText(p.Units) + " units, gold " + IntToText(p.Gold) + ", oil " +
             IntToText(p.Oil) + ", lumber " + IntToText(p.Lumber) + "\n";
    }
    out += "  Gold mines:  " + IntToText(info.GoldMines) + " holding " + IntToText(info.GoldTotal) + "\n";
    out += "  Oil patches: " + IntToText(info.OilPatches) + " holding " + IntToText(info.OilTotal) + "\n";
  }
  out += "\n";
}

}  // namespace tarvik::cli
