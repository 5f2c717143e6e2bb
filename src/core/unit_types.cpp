/*
 * Translates the numbers stored in scenarios into names, and answers whether a unit type carries a
 * resource. Unit types are dense enough for a table indexed by the number itself, while the few
 * named AI codes go through a switch. Numbers without a name give an empty text, which callers can
 * test for in order to show the number instead.
 */
#include "core/unit_types.h"

#include <array>

namespace tarvik {
namespace {

// Indexed by the type byte of a unit record; the gaps are numbers no scenario places.
constexpr std::array<std::string_view, 0x6A> kUnitTypeNames = {
    "Footman", "Grunt", "Peasant", "Peon", "Ballista", "Catapult", "Knight", "Ogre",
    "Archer", "Troll Axethrower", "Mage", "Death Knight", "Paladin", "Ogre Mage", "Dwarven Demolition Squad",
    "Goblin Sappers",
    // 0x10
    "Attack Peasant", "Attack Peon", "Ranger", "Berserker", "Alleria", "Teron Gorefiend",
    "Kurdran and Sky'ree", "Dentarg", "Khadgar", "Grom Hellscream", "Human Oil Tanker",
    "Orc Oil Tanker", "Human Transport", "Orc Transport", "Elven Destroyer", "Troll Destroyer",
    // 0x20
    "Battleship", "Ogre Juggernaught", "", "Deathwing", "", "", "Gnomish Submarine",
    "Giant Turtle", "Gnomish Flying Machine", "Goblin Zeppelin", "Gryphon Rider", "Dragon",
    "Turalyon", "Eye of Kilrogg", "Danath", "Kargath Bladefist",
    // 0x30
    "", "Cho'gall", "Lothar", "Gul'dan", "Uther Lightbringer", "Zuljin", "", "Skeleton",
    "Daemon", "Critter", "Farm", "Pig Farm", "Human Barracks", "Orc Barracks", "Church",
    "Altar of Storms",
    // 0x40
    "Human Scout Tower", "Orc Scout Tower", "Stables", "Ogre Mound", "Gnomish Inventor",
    "Goblin Alchemist", "Gryphon Aviary", "Dragon Roost", "Human Shipyard", "Orc Shipyard",
    "Town Hall", "Great Hall", "Elven Lumber Mill", "Troll Lumber Mill", "Human Foundry",
    "Orc Foundry",
    // 0x50
    "Mage Tower", "Temple of the Damned", "Human Blacksmith", "Orc Blacksmith",
    "Human Refinery", "Orc Refinery", "Human Oil Platform", "Orc Oil Platform", "Keep",
    "Stronghold", "Castle", "Fortress", "Gold Mine", "Oil Patch", "Human Start Location",
    "Orc Start Location",
    // 0x60
    "Human Guard Tower", "Orc Guard Tower", "Human Cannon Tower", "Orc Cannon Tower",
    "Circle of Power", "Dark Portal", "Runestone", "Human Wall", "Orc Wall", ""};

// Both numbers must agree with the table above: 0x5C is entry 12 of the row that starts at 0x50,
// "Gold Mine", and 0x5D is the next. ResourceText in the comparison code tests the same two
// numbers.
constexpr std::uint8_t kGoldMine = 0x5C;
constexpr std::uint8_t kOilPatch = 0x5D;

}  // namespace

std::string_view UnitTypeName(std::uint8_t type) {
  // The bound matters because a byte reaches 255 and the table ends at 0x69. A gap such as 0x22
  // and a number past the end, such as 0x6A, both come back empty.
  return type < kUnitTypeNames.size() ? kUnitTypeNames[type] : std::string_view();
}

bool HoldsResource(std::uint8_t type) { return type == kGoldMine || type == kOilPatch; }

std::string_view AiName(std::uint8_t ai) {
  switch (ai) {
    case 0x00: return "Land Attack";
    case 0x01: return "Passive";
    case 0x19: return "Sea Attack";
    case 0x1A: return "Air Attack";
    // For example, 0x02 has no name here, and the comparison code then writes "AI 2".
    default: return "";
  }
}

}  // namespace tarvik
