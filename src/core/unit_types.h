#pragma once

#include <cstdint>
#include <string_view>

namespace tarvik {

/// The game's name of a unit type as scenarios store it ("Footman", "Gold Mine", "Human
/// Start Location", ...); "" for a number the game gives no unit.
std::string_view UnitTypeName(std::uint8_t type);

/// True for the two types that hold a resource in the unit record's amount: gold mines and
/// oil patches.
bool HoldsResource(std::uint8_t type);

/// The name of the computer player's behaviour stored for a player ("Land Attack",
/// "Passive", "Sea Attack", "Air Attack"); "" for the campaigns' own numbers.
std::string_view AiName(std::uint8_t ai);

}  // namespace tarvik
