// The scenario test of ReadUserFile.
//
// A scenario (*.pud) as the reader sees it; offsets from the start of the file, numbers
// little-endian, the values of players 1 to 8 consecutive:
//
//     8     "WAR2 MAP", the type tag
//     32    version byte, 17 (1.1) or 19 (1.3)
//     42    description, up to 32 bytes, ended early by a byte below 32
//     82    owner byte of each player (never moved by a shift)
//     108   "ERAX" when an extra era block stands there; it moves the next two by 10
//     106   tileset code            (+ era shift)
//     118   map side in tiles       (+ era shift)
//
// The player sections follow the first "SIDE" tag; where that tag stands relative to its
// classic place (6614) gives the section shift, a 16-bit offset that moves all of these:
//
//     6622  race byte of each player
//     6646  starting gold, 16 bits each
//     6686  starting lumber, 16 bits each
//     6726  starting oil, 16 bits each
//     6790  the map's tile words, side × side of them
//     unit section: a 32-bit length, then the unit records; its classic place depends on
//     the map side only (kUnitLengthOffsets)
#include <array>

#include "core/kind_tests.h"
#include "core/text_helpers.h"

namespace tarvik::detail {
namespace {

constexpr std::uint64_t kTagOffset = 8;
constexpr std::uint64_t kVersionOffset = 32;
constexpr std::uint64_t kDescriptionOffset = 42;
constexpr std::uint64_t kOwnerOffset = 82;
constexpr std::uint64_t kEraxOffset = 108;
constexpr std::uint64_t kTilesetOffset = 106;
constexpr std::uint64_t kDimensionOffset = 118;
constexpr std::int32_t kRaceOffset = 6622;
constexpr std::int32_t kClassicSideTag = kRaceOffset - 8;
constexpr std::int32_t kGoldOffset = 6646;
constexpr std::int32_t kLumberOffset = 6686;
constexpr std::int32_t kOilOffset = 6726;
constexpr std::int32_t kMapOffset = 6790;
constexpr std::size_t kDescriptionLength = 32;

/// Where the unit section's length field stands when the sections are not shifted.
std::int32_t UnitLengthOffset(std::uint8_t dimension) {
  switch (dimension) {
    case 32: return 13986;
    case 64: return 35490;
    case 96: return 71330;
    default: return 121506;  // 128; other sides never get this far
  }
}

std::string ReadDescription(const ByteReader& bytes) {
  std::string text;
  for (std::uint64_t at = kDescriptionOffset; text.size() < kDescriptionLength; ++at) {
    const auto byte = bytes.U8(at);
    if (byte < 32) break;
    text.push_back(static_cast<char>(byte));
  }
  return text;
}

std::string ValidStatus(std::uint8_t version) {
  return std::string(" Status : Valid Warcraft II") + (version == 19 ? "_X" : "") +
         " Scenario version 1." + IntToText(version - 16) + " (PUD) ...";
}

void ReadPlayers(const ByteReader& bytes, std::uint16_t shift, TUserFileInfo& info) {
  for (std::size_t i = 0; i < info.Players.size(); ++i) {
    auto& player = info.Players[i];
    player.Gold = bytes.U16(kGoldOffset + shift + 2 * i);
    player.Oil = bytes.U16(kOilOffset + shift + 2 * i);
    player.Lumber = bytes.U16(kLumberOffset + shift + 2 * i);
    player.Race = bytes.U8(kRaceOffset + shift + i);
    const auto owner = bytes.U8(kOwnerOffset + i);
    player.Owner = owner > 7 ? 2 : owner;
  }
}

}  // namespace

std::optional<TReadResult> RunScenarioTest(const ExaminedFile& file, TUserFileInfo& info,
                                           TReadListener& listener) {
  const ByteReader& bytes = file.bytes;
  if (!bytes.Matches(kTagOffset, "WAR2 MAP")) return std::nullopt;

  info.FilePath = file.path;
  // The scenario is sound until a check marks it corrupted; the first failed check is kept.
  DamageReason damage = DamageReason::None;
  auto markCorrupted = [&damage](DamageReason reason) {
    if (damage == DamageReason::None) damage = reason;
  };

  const auto version = bytes.U8(kVersionOffset);
  info.Version = (version == 17 || version == 19) ? version : 0;
  if (info.Version == 0) markCorrupted(DamageReason::WrongVersion);

  info.Description = ReadDescription(bytes);
  listener.OnDescription(DescriptionText(info.Description));

  const std::uint64_t eraShift = bytes.Matches(kEraxOffset, "ERAX") ? 10 : 0;

  info.Dimension = bytes.U8(kDimensionOffset + eraShift);
  if (IsValidDimension(info.Dimension)) {
    listener.OnDimensions(DimensionsText(info.Dimension));
  } else {
    listener.OnDimensions(" Dimensions : Invalid !");
    markCorrupted(DamageReason::InvalidDimension);
  }

  info.Tileset = bytes.U8(kTilesetOffset + eraShift);
  if (const std::string era = EraText(info.Tileset); !era.empty()) {
    listener.OnEra(era);
  } else {
    listener.OnEra(" Terrain : Unrecognizable !");
    markCorrupted(DamageReason::UnknownTileset);
  }

  std::uint16_t sectionShift = 0;
  if (const std::int32_t side = FindTag(bytes.Bytes(0, bytes.Size()), "SIDE"); side < 0) {
    markCorrupted(DamageReason::NoPlayerSection);
  } else {
    sectionShift = static_cast<std::uint16_t>(side - kClassicSideTag);
  }

  const std::int32_t unitOffset = UnitLengthOffset(info.Dimension) + sectionShift;
  if (damage == DamageReason::None) {
    if (!bytes.Holds(static_cast<std::uint64_t>(unitOffset), 4)) {
      markCorrupted(DamageReason::UnitSectionMissing);
    } else {
      const std::uint64_t length = bytes.U32(unitOffset);
      if (bytes.Size() < static_cast<std::uint64_t>(unitOffset) + length + 4)
        markCorrupted(DamageReason::UnitSectionCutShort);
    }
  }

  info.Damage = damage;
  if (damage != DamageReason::None) {
    listener.OnVerdict(TReadResult::CorruptedScenario,
                       " Status : Scenario is corrupted , try repair it with an Editor ...");
    return TReadResult::CorruptedScenario;
  }

  ReadPlayers(bytes, sectionShift, info);

  return DrawAndConfirm(file, info, listener, kMapOffset + sectionShift, unitOffset,
                        TReadResult::ValidScenario, ValidStatus(info.Version));
}

}  // namespace tarvik::detail
