// The savegame test of ReadUserFile.
//
// A saved game (*.sav) is exactly 383,294 bytes; everything the reader needs stands at
// fixed offsets (numbers little-endian, players 1 to 8 consecutive):
//
//     0       description, up to 32 bytes
//     40      "War2", the tag
//     44      edition: 159 retail, 88 demo
//     436     lumber of each player, 32 bits each
//     500     gold, 32 bits each
//     564     oil, 32 bits each
//     740     race byte of each player
//     756     owner byte of each player, in the game's own codes (kOwnerCodes)
//     772     tileset code
//     846     map side in tiles
//     36816   the map's tile numbers
//     289818  600 unit records of 132 bytes
#include "core/kind_tests.h"
#include "core/user_file_reader.h"

namespace tarvik::detail {
namespace {

constexpr std::uint64_t kDescriptionOffset = 0;
constexpr std::uint64_t kTagOffset = 40;
constexpr std::uint64_t kEditionOffset = 44;
constexpr std::uint64_t kLumberOffset = 436;
constexpr std::uint64_t kGoldOffset = 500;
constexpr std::uint64_t kOilOffset = 564;
constexpr std::uint64_t kRaceOffset = 740;
constexpr std::uint64_t kOwnerOffset = 756;
constexpr std::uint64_t kTilesetOffset = 772;
constexpr std::uint64_t kDimensionOffset = 846;
constexpr std::int32_t kMapOffset = 36816;
constexpr std::int32_t kUnitOffset = 289818;
constexpr std::size_t kDescriptionLength = 32;

/// The game's owner bytes as owner codes: 0 person, 1 computer (active), 2 computer
/// (passive), 3 nobody; anything else is shown as unknown.
TOwnerKind TranslateOwner(std::uint8_t byte) {
  switch (byte) {
    case 0: return 5;
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    default: return 8;
  }
}

/// The first byte is taken whatever it is; the name then runs on while bytes are printable.
std::string ReadDescription(const ByteReader& bytes) {
  std::string text(1, static_cast<char>(bytes.U8(kDescriptionOffset)));
  for (std::uint64_t at = kDescriptionOffset + 1; text.size() < kDescriptionLength; ++at) {
    const auto byte = bytes.U8(at);
    if (byte < 32) break;
    text.push_back(static_cast<char>(byte));
  }
  return text;
}

std::string ValidStatus(std::uint8_t version) {
  const char* edition = version == 1 ? "Retail" : version == 2 ? "Demo" : "";
  return std::string(" Status : Valid Warcraft II ") + edition + " Savegame (SAV) ...";
}

void ReadPlayers(const ByteReader& bytes, TUserFileInfo& info) {
  for (std::size_t i = 0; i < info.Players.size(); ++i) {
    auto& player = info.Players[i];
    player.Gold = static_cast<std::int32_t>(bytes.U32(kGoldOffset + 4 * i));
    player.Oil = static_cast<std::int32_t>(bytes.U32(kOilOffset + 4 * i));
    player.Lumber = static_cast<std::int32_t>(bytes.U32(kLumberOffset + 4 * i));
    player.Race = bytes.U8(kRaceOffset + i);
    player.Owner = TranslateOwner(bytes.U8(kOwnerOffset + i));
  }
}

}  // namespace

std::optional<TReadResult> RunSavegameTest(const ExaminedFile& file, TUserFileInfo& info,
                                           TReadListener& listener) {
  const ByteReader& bytes = file.bytes;
  if (!bytes.Matches(kTagOffset, "War2")) return std::nullopt;
  if (bytes.Size() < static_cast<std::size_t>(kLargestUserFile)) return std::nullopt;

  info.FilePath = file.path;
  DamageReason damage = DamageReason::None;

  info.Dimension = bytes.U8(kDimensionOffset);
  if (IsValidDimension(info.Dimension)) {
    listener.OnDimensions(DimensionsText(info.Dimension));
  } else {
    listener.OnDimensions(" Dimensions Invalid !");
    damage = DamageReason::InvalidDimension;
  }

  const auto edition = bytes.U8(kEditionOffset);
  info.Version = edition == 159 ? 1 : edition == 88 ? 2 : 0;

  info.Tileset = bytes.U8(kTilesetOffset);
  if (const std::string era = EraText(info.Tileset); !era.empty()) {
    listener.OnEra(era);
  } else {
    listener.OnEra(" Terrain : Unrecognizable !");
    if (damage == DamageReason::None) damage = DamageReason::UnknownTileset;
  }

  info.Description = ReadDescription(bytes);
  listener.OnDescription(DescriptionText(info.Description));

  info.Damage = damage;
  if (damage != DamageReason::None) {
    listener.OnVerdict(TReadResult::CorruptedSavegame,
                       " Status : Savegame is corrupted , maybe it is already lost ...");
    return TReadResult::CorruptedSavegame;
  }

  ReadPlayers(bytes, info);

  return DrawAndConfirm(file, info, listener, kMapOffset, kUnitOffset, TReadResult::ValidSavegame,
                        ValidStatus(info.Version));
}

}  // namespace tarvik::detail
