#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/damage_reason.h"

namespace tarvik {

/// Who controls a player, as the information window names it. Scenarios store these codes
/// directly; savegames store their own bytes, which the savegame reader translates.
using TOwnerKind = std::uint8_t;

/// The text under which the information window shows an owner code; codes above 8 are
/// never stored and show as "Unknown".
std::string_view OwnerKindText(TOwnerKind owner);

/// What is known of one of the eight players. Slot i is player i + 1.
struct TPlayerInfo {
  std::uint8_t Race = 0;    ///< 0 Human, 1 Orc, anything else neutral; as read
  TOwnerKind Owner = 0;     ///< 0..8
  std::uint16_t Units = 0;  ///< counted by the minimap renderer
  std::int32_t Gold = 0;
  std::int32_t Oil = 0;
  std::int32_t Lumber = 0;
};

/// What the program knows of the selected user file. One record lives for the whole run;
/// every reading overwrites only the fields it reaches, so the others keep the values of
/// earlier files. Texts are byte strings in the file's own code page (Windows-1252).
struct TUserFileInfo {
  std::string SelectedPath;  ///< the file selected when the last reading began
  std::string FilePath;      ///< the last file that passed a kind test, even if corrupted
  bool MapValid = false;     ///< a valid file has been read and drawn
  bool MapPending = false;   ///< the minimap images hold no finished picture of it
  std::string Description;   ///< at most 32 characters
  std::uint8_t Dimension = 0;
  std::uint8_t Tileset = 0;
  std::uint8_t Version = 0;  ///< scenario: 17, 19 or 0; savegame: 1 retail, 2 demo, 0
  std::int32_t FileSize = 0;
  std::int32_t FileDate = 0;  ///< packed DOS date and time, −1 when unknown
  std::array<TPlayerInfo, 8> Players{};
  std::int32_t GoldMines = 0;
  std::int32_t GoldTotal = 0;
  std::int32_t OilPatches = 0;
  std::int32_t OilTotal = 0;
  /// Which check the last corrupted file failed first; None after any other reading that
  /// got as far as a kind test.
  DamageReason Damage = DamageReason::None;
};

}  // namespace tarvik
