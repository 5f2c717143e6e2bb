// The words of a comparison, shared by tarvik-info and the comparison window so that both
// say a difference the same way.
#include "examine/comparison_text.h"

#include "core/damage_reason.h"
#include "core/info_text.h"
#include "core/unit_types.h"
#include "core/user_file_info.h"
#include "core/windows1252.h"

namespace tarvik::examine {
namespace {

// An amount of 16 thus stands for 40000 gold or oil.
constexpr std::int32_t kResourceUnit = 2500;  ///< gold or oil a unit of a record's amount

std::string Number(std::int64_t value) { return std::to_string(value); }

std::string FileText(const ComparedFile& file) {
  // The problem has to be tested first: the verdict is dereferenced below without a check, so a
  // file without a problem must have one.
  if (file.problem) return "cannot be read: " + *file.problem;
  std::string text(VerdictText(*file.verdict));
  if (file.damage != DamageReason::None) text += " (" + std::string(DamageReasonText(file.damage)) + ")";
  return text + ", " + Number(file.size) + " bytes";
}

std::string EraText(std::uint16_t tileset) {
  // Tileset numbers are 16 bits wide but names are looked up by a byte. Without the bound, 256
  // would be cut to 0 and shown under the name of tileset 0; instead it reads "tileset 256".
  const std::string_view name = tileset < 256 ? TilesetName(static_cast<std::uint8_t>(tileset)) : "";
  return name.empty() ? "tileset " + Number(tileset) : std::string(name);
}

std::string OwnerOfUnit(std::uint8_t owner) {
  // Owners count from 0 and players are shown from 1, so owner 0 is "player 1".
  if (owner < 8) return "player " + Number(owner + 1) + " (" + std::string(PlayerColourName(owner)) + ")";
  return owner == 15 ? "neutral" : "owner " + Number(owner);
}

std::string TypeText(std::uint8_t type) {
  const std::string_view name = UnitTypeName(type);
  return name.empty() ? "unit type " + Number(type) : std::string(name);
}

std::string Place(const MapUnit& unit) { return "(" + Number(unit.x) + ", " + Number(unit.y) + ")"; }

std::string ResourceText(const MapUnit& unit) {
  const std::string amount = Number(std::int64_t{unit.amount} * kResourceUnit);
  // A type that holds no resource shows its raw amount, without the multiplication. The product is
  // formed in 64 bits so that it has room.
  return unit.type == 0x5C ? amount + " gold" : unit.type == 0x5D ? amount + " oil" : "setting " + Number(unit.amount);
}

std::string UnitText(const MapUnit& unit) {
  std::string text = TypeText(unit.type) + " of " + OwnerOfUnit(unit.owner) + " at " + Place(unit);
  if (HoldsResource(unit.type)) text += " holding " + ResourceText(unit);
  return text;
}

// Adds one setting to a player's line if its two values differ. A value present on one side only
// counts as a difference, and the absent side reads "none". `name` must return a std::string, so
// that both branches of the conditional below have one type.
template <typename Value, typename Name>
void AppendSetting(const char* label, const std::optional<Value>& before, const std::optional<Value>& after,
                   Name name, std::string& line) {
  if (before == after) return;
  const auto text = [&](const std::optional<Value>& value) { return value ? name(*value) : std::string("none"); };
  // Needs a line that is not empty. The heading ends in a colon, so the first setting follows it
  // without a comma and later ones are separated: "...: gold 1000 -> 2000, oil none -> 500".
  if (line.back() != ':') line += ",";
  line += std::string(" ") + label + " " + text(before) + " -> " + text(after);
}

std::string AiText(std::uint8_t ai) {
  const std::string_view name = AiName(ai);
  return name.empty() ? "AI " + Number(ai) : std::string(name);
}

// Starts with the heading whose final colon AppendSetting looks for, then offers it every setting
// in turn; equal ones leave no trace. The order of the calls is the order in the text.
std::string PlayerLine(int slot, const PlayerSettings& a, const PlayerSettings& b) {
  std::string line = "Player " + Number(slot + 1) + " (" + std::string(PlayerColourName(slot)) + "):";
  const auto number = [](auto value) { return Number(value); };
  AppendSetting("race", a.race, b.race, [](std::uint8_t v) { return std::string(RaceName(v)); }, line);
  AppendSetting("owner", a.owner, b.owner, [](std::uint8_t v) { return std::string(OwnerKindText(v)); }, line);
  AppendSetting("gold", a.gold, b.gold, number, line);
  AppendSetting("lumber", a.lumber, b.lumber, number, line);
  AppendSetting("oil", a.oil, b.oil, number, line);
  AppendSetting("AI", a.ai, b.ai, AiText, line);
  return line;
}

std::vector<std::string> DifferenceLines(const MapDifferences& d) {
  std::vector<std::string> lines;
  // `a` supplies the left side of each arrow and `b` the right side.
  const auto& [a, b] = d.facts;
  if (d.dimensions)
    lines.push_back("Dimensions: " + Number(a.width) + " x " + Number(a.height) + " -> " + Number(b.width) + " x " +
                    Number(b.height));
  if (d.era) lines.push_back("Era: " + EraText(a.tileset) + " -> " + EraText(b.tileset));
  // Descriptions are bytes taken from the files. Escaping their control characters keeps a line
  // break in one of them from splitting this entry in two.
  if (d.description)
    lines.push_back("Description: \"" + Windows1252ToPrintableUtf8(a.description) + "\" -> \"" +
                    Windows1252ToPrintableUtf8(b.description) + "\"");
  for (const int slot : d.players) lines.push_back(PlayerLine(slot, a.players[slot], b.players[slot]));
  // Neither an absent count nor a count of zero gives a line. With a positive count the box must
  // be set, as it is dereferenced unchecked.
  if (d.cellsChanged && *d.cellsChanged > 0) {
    const CellBox& box = *d.cellBox;
    lines.push_back("Terrain: " + Number(*d.cellsChanged) + (*d.cellsChanged == 1 ? " cell" : " cells") +
                    " changed, within (" + Number(box.left) + ", " + Number(box.top) + ") to (" +
                    Number(box.right) + ", " + Number(box.bottom) + ")");
  }
  for (const MapUnit& unit : d.unitsRemoved) lines.push_back("Unit removed: " + UnitText(unit));
  for (const MapUnit& unit : d.unitsAdded) lines.push_back("Unit added: " + UnitText(unit));
  for (const UnitChange& move : d.unitsMoved) {
    std::string line = "Unit moved: " + TypeText(move.before.type) + " of " + OwnerOfUnit(move.before.owner) +
                       " from " + Place(move.before) + " to " + Place(move.after);
    // A unit that moved and also changed its amount stays one entry, ending for a gold mine in ",
    // 40000 gold -> 50000 gold" when the amount goes from 16 to 20.
    if (move.before.amount != move.after.amount)
      line += ", " + ResourceText(move.before) + " -> " + ResourceText(move.after);
    lines.push_back(std::move(line));
  }
  // Type, owner and place are taken from the earlier record only, so these entries must be units
  // that differ in nothing but the amount.
  for (const UnitChange& change : d.resourcesChanged)
    lines.push_back(TypeText(change.before.type) + " of " + OwnerOfUnit(change.before.owner) + " at " +
                    Place(change.before) + ": " + ResourceText(change.before) + " -> " + ResourceText(change.after));
  if (d.unitOrder) lines.push_back("Units: the same units, listed in another order");
  return lines;
}

std::string SamenessText(const MapComparison& c) {
  switch (c.sameness) {
    case MapComparison::Sameness::Unreadable: return "Not compared: a file cannot be read.";
    case MapComparison::Sameness::SameBytes: return "The same bytes.";
    case MapComparison::Sameness::SameMap:
      // The ending follows the list: a full stop when nothing differs, a colon when lines come
      // after it.
      return c.NothingDiffers() ? "The same map in other bytes (another id, other sections or their order)."
                                : "The same map in other bytes, with these differences:";
    case MapComparison::Sameness::Different:
      // Without a map comparison there is nothing to list, so this sentence ends in a full stop
      // and gives the offset instead.
      if (!c.map)
        return "Different bytes, the first at offset " + Number(c.firstDifference.value_or(0)) +
               " (not both scenario maps: compared byte for byte).";
      return "Different maps:";
  }
  // Reached only by a value outside the enumeration; the switch has no default.
  return "";
}

}  // namespace

// Words the files, the sameness and the differences separately. `files` in the result has two
// places, so the comparison must not bring more than two files.
ComparisonText DescribeComparison(const MapComparison& comparison) {
  ComparisonText text;
  for (std::size_t i = 0; i < comparison.files.size(); ++i) text.files[i] = FileText(comparison.files[i]);
  text.sameness = SamenessText(comparison);
  // Files of the same bytes, and files compared byte for byte, have no differences to list.
  const bool listed = comparison.map && (comparison.sameness == MapComparison::Sameness::SameMap ||
                                         comparison.sameness == MapComparison::Sameness::Different);
  if (listed) text.differences = DifferenceLines(*comparison.map);
  return text;
}

}  // namespace tarvik::examine
