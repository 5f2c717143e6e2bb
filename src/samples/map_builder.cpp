/*
 * Builds sample scenario and savegame files by writing values at fixed byte offsets.
 * ScenarioBuilder gathers its settings in members and lays the file out only in Build, so its
 * setters can come in any order and Build can run repeatedly. SavegameBuilder instead holds a
 * buffer of fixed size from the start, and each call writes straight into it, so a later call
 * overwrites an earlier one. Both write through the same small little-endian helpers.
 */
#include "samples/map_builder.h"

#include <algorithm>
#include <stdexcept>

namespace tarvik::samples {
namespace {

// Every write ends here, and at() throws std::out_of_range for an offset outside the buffer
// instead of growing it.
void Put8(std::vector<std::byte>& bytes, std::size_t at, std::uint8_t value) {
  bytes.at(at) = std::byte{value};
}
// Low byte first: 356 is 0x0164 and is stored as 0x64, 0x01.
void Put16(std::vector<std::byte>& bytes, std::size_t at, std::uint16_t value) {
  Put8(bytes, at, value & 0xFF);
  Put8(bytes, at + 1, value >> 8);
}
void Put32(std::vector<std::byte>& bytes, std::size_t at, std::uint32_t value) {
  Put16(bytes, at, value & 0xFFFF);
  Put16(bytes, at + 2, value >> 16);
}
// Writes neither a length nor a closing zero; text shorter than its field relies on the zeros
// already there.
void PutText(std::vector<std::byte>& bytes, std::size_t at, const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) Put8(bytes, at + i, static_cast<std::uint8_t>(text[i]));
}

// Called from the constructors' initialisers, so that a wrong side throws before anything is laid
// out by it.
int CheckedSide(std::uint8_t dimension) {
  if (dimension != 32 && dimension != 64 && dimension != 96 && dimension != 128)
    throw std::invalid_argument("a map side is 32, 64, 96 or 128");
  return dimension;
}

// Light grass in the scenario tile codes; light ground in the savegame tile numbers.
constexpr std::uint16_t kScenarioGrass = 0x0050;
constexpr std::uint16_t kSavegameGrass = 356;

}  // namespace

// The side is kept twice: dimension_ sizes the tiles and decides the offsets, storedDimension_ is
// merely the value written to the file.
ScenarioBuilder::ScenarioBuilder(std::uint8_t dimension, std::uint8_t tileset)
    : dimension_(static_cast<std::uint8_t>(CheckedSide(dimension))),
      storedDimension_(dimension),
      tileset_(tileset),
      tiles_(static_cast<std::size_t>(dimension) * dimension, kScenarioGrass) {
  owners_.fill(3);  // nobody
  owners_[0] = 5;   // a person plays red
  owners_[1] = 4;   // the computer plays blue
  races_ = {0, 1, 0, 1, 0, 1, 0, 1};
  gold_.fill(2000), lumber_.fill(1000), oil_.fill(1000);
}

ScenarioBuilder& ScenarioBuilder::Version(std::uint8_t version) { version_ = version; return *this; }
ScenarioBuilder& ScenarioBuilder::Description(const std::string& text) { description_ = text; return *this; }
// Changes the stored side alone; tiles and offsets keep the constructor's side, so a file can
// claim a side that its layout does not have.
ScenarioBuilder& ScenarioBuilder::Dimension(std::uint8_t dimension) { storedDimension_ = dimension; return *this; }
ScenarioBuilder& ScenarioBuilder::Tileset(std::uint8_t tileset) { tileset_ = tileset; return *this; }
ScenarioBuilder& ScenarioBuilder::ExtraEraBlock(bool present) { erax_ = present; return *this; }
ScenarioBuilder& ScenarioBuilder::SectionShift(int shift) { sectionShift_ = shift; return *this; }
// at() rejects a player outside the array; a negative one converts to a huge index and throws as
// well.
ScenarioBuilder& ScenarioBuilder::Owner(int player, std::uint8_t owner) { owners_.at(player) = owner; return *this; }
ScenarioBuilder& ScenarioBuilder::Race(int player, std::uint8_t race) { races_.at(player) = race; return *this; }
ScenarioBuilder& ScenarioBuilder::Resources(int player, std::uint16_t gold, std::uint16_t lumber,
                                            std::uint16_t oil) {
  gold_.at(player) = gold, lumber_.at(player) = lumber, oil_.at(player) = oil;
  return *this;
}
ScenarioBuilder& ScenarioBuilder::FillTiles(std::uint16_t tile) {
  std::fill(tiles_.begin(), tiles_.end(), tile);
  return *this;
}
ScenarioBuilder& ScenarioBuilder::Tile(int x, int y, std::uint16_t tile) {
  // Row by row: on a side of 32, x 5 and y 2 is tile 69.
  tiles_.at(static_cast<std::size_t>(y) * dimension_ + x) = tile;
  return *this;
}
// Packs the eight bytes of a unit record: x, y, type, owner, amount, with the two-byte values low
// byte first. An x of 300 becomes 44, 1.
ScenarioBuilder& ScenarioBuilder::AddUnit(std::uint16_t x, std::uint16_t y, std::uint8_t type,
                                          std::uint8_t owner, std::uint16_t amount) {
  units_.push_back({static_cast<std::uint8_t>(x & 0xFF), static_cast<std::uint8_t>(x >> 8),
                    static_cast<std::uint8_t>(y & 0xFF), static_cast<std::uint8_t>(y >> 8), type,
                    owner, static_cast<std::uint8_t>(amount & 0xFF),
                    static_cast<std::uint8_t>(amount >> 8)});
  return *this;
}
// Replaces only the length written before the units. The records still go out in full, so the
// field can disagree with them.
ScenarioBuilder& ScenarioBuilder::UnitLengthField(std::uint32_t length) {
  unitLengthOverridden_ = true, unitLength_ = length;
  return *this;
}
ScenarioBuilder& ScenarioBuilder::Trailer(std::size_t bytes) { trailer_ = bytes; return *this; }
ScenarioBuilder& ScenarioBuilder::SectionHeaders(std::uint32_t mapId) { mapId_ = mapId; return *this; }

// Offset of the unit section's length field, which depends on the side because the tile sections
// before it do. They hold 7 bytes a tile in all, on top of 6818 fixed bytes: for 32 that is 6818 +
// 7 * 1024 = 13986. The default serves 128.
std::int32_t ScenarioBuilder::ClassicUnitLengthOffset(std::uint8_t dimension) {
  switch (dimension) {
    case 32: return 13986;
    case 64: return 35490;
    case 96: return 71330;
    default: return 121506;
  }
}

std::vector<std::byte> ScenarioBuilder::Build() const {
  const std::size_t unitLengthAt = ClassicUnitLengthOffset(dimension_) + sectionShift_;
  const std::size_t unitBytes = units_.size() * 8;
  // The buffer starts as zeros, so whatever is not written below, the trailer included, stays
  // zero. A side of 32 without units or trailer takes 13986 + 4 = 13990 bytes.
  std::vector<std::byte> bytes(unitLengthAt + 4 + unitBytes + trailer_);

  PutText(bytes, 0, "TYPE");
  Put32(bytes, 4, 10);
  PutText(bytes, 8, "WAR2 MAP");
  Put8(bytes, 32, version_);
  // Cut to the 32 bytes of the DESC section, which starts at 42; the next section's header begins
  // at 74.
  PutText(bytes, 42, description_.substr(0, 32));
  for (int i = 0; i < 8; ++i) Put8(bytes, 82 + i, owners_[i]);
  // An ERAX block is an 8-byte header and 2 bytes of data. It pushes the tileset from 106 to 116
  // and the side from 118 to 128; the sections from SIDE on move by sectionShift_ alone.
  const std::size_t eraShift = erax_ ? 10 : 0;
  if (erax_) PutText(bytes, 108, "ERAX");
  Put8(bytes, 106 + eraShift, tileset_);
  Put8(bytes, 118 + eraShift, storedDimension_);

  // A negative shift wraps as unsigned, and the additions wrap back: 6614 with a shift of -2 gives
  // 6612.
  const std::size_t shift = static_cast<std::size_t>(sectionShift_);
  PutText(bytes, 6614 + shift, "SIDE");
  for (int i = 0; i < 8; ++i) {
    Put8(bytes, 6622 + shift + i, races_[i]);
    Put16(bytes, 6646 + shift + 2 * i, gold_[i]);
    Put16(bytes, 6686 + shift + 2 * i, lumber_[i]);
    Put16(bytes, 6726 + shift + 2 * i, oil_[i]);
  }
  for (std::size_t p = 0; p < tiles_.size(); ++p) Put16(bytes, 6790 + shift + 2 * p, tiles_[p]);

  Put32(bytes, unitLengthAt, unitLengthOverridden_ ? unitLength_ : static_cast<std::uint32_t>(unitBytes));
  for (std::size_t u = 0; u < units_.size(); ++u)
    for (int b = 0; b < 8; ++b) Put8(bytes, unitLengthAt + 4 + 8 * u + b, units_[u][b]);
  // Runs last because it overwrites some of the bytes above, such as TYPE's length of 10, which
  // becomes 16. It gets the same unit length as the field just written, overridden or not.
  if (mapId_) WriteSectionHeaders(bytes, unitLengthOverridden_ ? unitLength_ : static_cast<std::uint32_t>(unitBytes));
  return bytes;
}

void ScenarioBuilder::WriteSectionHeaders(std::vector<std::byte>& bytes, std::uint32_t unitLength) const {
  // The walk below starts at 0 and knows no ERAX block or shift, so its headers would land on
  // other data.
  if (erax_ || sectionShift_ != 0) throw std::logic_error("section headers need the classic layout");
  const std::uint32_t tiles = static_cast<std::uint32_t>(dimension_) * dimension_;
  // The sections of the classic layout in file order, with the lengths of their data; the
  // fixed offsets the reader knows fall out of them.
  const std::pair<const char*, std::uint32_t> sections[] = {
      {"TYPE", 16}, {"VER ", 2}, {"DESC", 32}, {"OWNR", 16}, {"ERA ", 2}, {"DIM ", 4},
      {"UDTA", 5696}, {"UGRD", 782}, {"SIDE", 16}, {"SGLD", 32}, {"SLBR", 32}, {"SOIL", 32},
      {"AIPL", 16}, {"MTXM", 2 * tiles}, {"SQM ", 2 * tiles}, {"OILM", tiles}, {"REGM", 2 * tiles},
      {"UNIT", unitLength}};
  // Each section is a 4-byte tag, a 4-byte length and its data. TYPE takes 8 + 16 bytes, so "VER "
  // starts at 24 and its data at 32, where Build put the version. UNIT comes last, so an
  // overridden length moves no other header.
  std::size_t at = 0;
  for (const auto& [tag, length] : sections) {
    PutText(bytes, at, tag);
    Put32(bytes, at + 4, length);
    at += 8 + length;
  }
  Put8(bytes, 18, 0x0A);  // TYPE: "WAR2 MAP", two zeros, 0x0A 0xFF, then the map's id
  Put8(bytes, 19, 0xFF);
  Put32(bytes, 20, *mapId_);
  Put8(bytes, 116, dimension_);  // DIM: the width; the height is the side the reader reads
}

SavegameBuilder::SavegameBuilder(std::uint8_t dimension, std::uint8_t tileset)
    : bytes_(kSize), dimension_(CheckedSide(dimension)) {
  PutText(bytes_, 40, "War2");
  Put8(bytes_, 44, 159);
  Description("Tarvik sample game");
  Dimension(dimension);
  Tileset(tileset);
  FillTiles(kSavegameGrass);
  // Each of the 600 unit slots takes 132 bytes. The 65535 at offset 32 marks a slot as unused
  // until AddUnit sets it to 0.
  for (int slot = 0; slot < 600; ++slot) Put16(bytes_, 289818 + 132 * slot + 32, 65535);
  for (int i = 0; i < 8; ++i) Owner(i, 3);
  // After the loop, which would otherwise reset player 0 to 3.
  Owner(0, 0);
}

SavegameBuilder& SavegameBuilder::Description(const std::string& text) {
  for (std::size_t i = 0; i < 32; ++i) Put8(bytes_, i, 0);
  PutText(bytes_, 0, text.substr(0, 40));
  return *this;
}
SavegameBuilder& SavegameBuilder::Edition(std::uint8_t edition) { Put8(bytes_, 44, edition); return *this; }
// Writes the byte only: Tile and FillTiles go on using the side given to the constructor.
SavegameBuilder& SavegameBuilder::Dimension(std::uint8_t dimension) { Put8(bytes_, 846, dimension); return *this; }
SavegameBuilder& SavegameBuilder::Tileset(std::uint8_t tileset) { Put8(bytes_, 772, tileset); return *this; }
SavegameBuilder& SavegameBuilder::Owner(int player, std::uint8_t owner) { Put8(bytes_, 756 + player, owner); return *this; }
SavegameBuilder& SavegameBuilder::Race(int player, std::uint8_t race) { Put8(bytes_, 740 + player, race); return *this; }
// Each resource has its own row of 32-bit values, so gold for player 2 goes to 500 + 8 = 508.
// Negative amounts are stored in two's complement.
SavegameBuilder& SavegameBuilder::Resources(int player, std::int32_t gold, std::int32_t lumber,
                                            std::int32_t oil) {
  Put32(bytes_, 500 + 4 * player, static_cast<std::uint32_t>(gold));
  Put32(bytes_, 436 + 4 * player, static_cast<std::uint32_t>(lumber));
  Put32(bytes_, 564 + 4 * player, static_cast<std::uint32_t>(oil));
  return *this;
}
SavegameBuilder& SavegameBuilder::FillTiles(std::uint16_t tile) {
  for (int p = 0; p < dimension_ * dimension_; ++p) Put16(bytes_, 36816 + 2 * p, tile);
  return *this;
}
SavegameBuilder& SavegameBuilder::Tile(int x, int y, std::uint16_t tile) {
  // Two bytes a tile, row by row: on a side of 32, x 5 and y 2 is tile 69, at 36816 + 138 = 36954.
  Put16(bytes_, 36816 + 2 * (static_cast<std::size_t>(y) * dimension_ + x), tile);
  return *this;
}
SavegameBuilder& SavegameBuilder::AddUnit(std::uint8_t x, std::uint8_t y, std::uint8_t type,
                                          std::uint8_t owner, std::uint16_t amount) {
  // Checked before the slot is counted, so a refused unit changes nothing.
  if (usedSlots_ >= 600) throw std::length_error("a savegame holds 600 units");
  // Slots fill in the order of the calls: the second unit starts at 289818 + 132 = 289950.
  const std::size_t at = 289818 + 132 * static_cast<std::size_t>(usedSlots_++);
  Put8(bytes_, at + 16, x);
  Put8(bytes_, at + 18, y);
  Put8(bytes_, at + 31, type);
  Put16(bytes_, at + 32, 0);
  Put8(bytes_, at + 36, owner);
  Put16(bytes_, at + 122, amount);
  return *this;
}

}  // namespace tarvik::samples
