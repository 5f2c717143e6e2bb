#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarvik::samples {

/// Builds the bytes of a scenario file (*.pud) in the layout the reader expects: a head
/// with tag, version, description, owners and era, the "SIDE" player section, the tiles,
/// and the unit section at the place its map side gives it. Every setter may also write
/// values no valid file holds, so that tests can build damaged files.
class ScenarioBuilder {
 public:
  explicit ScenarioBuilder(std::uint8_t dimension = 32, std::uint8_t tileset = 0);

  ScenarioBuilder& Version(std::uint8_t version);
  ScenarioBuilder& Description(const std::string& text);  ///< raw bytes, up to 32 written
  ScenarioBuilder& Dimension(std::uint8_t dimension);      ///< the stored byte only
  ScenarioBuilder& Tileset(std::uint8_t tileset);
  ScenarioBuilder& ExtraEraBlock(bool present);  ///< "ERAX" at 108, moving era and side by 10
  /// Moves the "SIDE" section and everything after it by `shift` bytes (may be negative).
  ScenarioBuilder& SectionShift(int shift);
  ScenarioBuilder& Owner(int player, std::uint8_t owner);
  ScenarioBuilder& Race(int player, std::uint8_t race);
  ScenarioBuilder& Resources(int player, std::uint16_t gold, std::uint16_t lumber, std::uint16_t oil);
  ScenarioBuilder& FillTiles(std::uint16_t tile);
  ScenarioBuilder& Tile(int x, int y, std::uint16_t tile);
  ScenarioBuilder& AddUnit(std::uint16_t x, std::uint16_t y, std::uint8_t type, std::uint8_t owner,
                           std::uint16_t amount = 0);
  /// Writes this length into the unit section's length field instead of the true one.
  ScenarioBuilder& UnitLengthField(std::uint32_t length);
  /// Bytes appended after the units (a trailing section of another kind).
  ScenarioBuilder& Trailer(std::size_t bytes);
  /// Also writes the tag and length of every section of the classic layout (TYPE, VER,
  /// DESC, OWNR, ERA, DIM, UDTA, UGRD, SIDE, SGLD, SLBR, SOIL, AIPL, MTXM, SQM, OILM,
  /// REGM, UNIT), so that the file is a complete row of sections as the game's editor
  /// writes it, with `mapId` as the id in TYPE. Not with a section shift or ERAX.
  ScenarioBuilder& SectionHeaders(std::uint32_t mapId = 0x32151008);

  /// The offset of the unit section's length field when nothing is shifted.
  static std::int32_t ClassicUnitLengthOffset(std::uint8_t dimension);

  std::vector<std::byte> Build() const;

 private:
  void WriteSectionHeaders(std::vector<std::byte>& bytes, std::uint32_t unitLength) const;

  std::uint8_t dimension_, storedDimension_, tileset_, version_ = 17;
  std::string description_ = "Tarvik sample";
  bool erax_ = false;
  int sectionShift_ = 0;
  std::array<std::uint8_t, 8> owners_{}, races_{};
  std::array<std::uint16_t, 8> gold_{}, lumber_{}, oil_{};
  std::vector<std::uint16_t> tiles_;
  std::vector<std::array<std::uint8_t, 8>> units_;
  bool unitLengthOverridden_ = false;
  std::uint32_t unitLength_ = 0;
  std::size_t trailer_ = 0;
  std::optional<std::uint32_t> mapId_;  ///< set: section headers are written
};

/// Builds the 383,294 bytes of a saved game (*.sav): description, tag, edition,
/// resources, races, owners, tileset, map side, tiles and 600 unit slots (empty unless
/// filled).
class SavegameBuilder {
 public:
  static constexpr std::size_t kSize = 383294;

  explicit SavegameBuilder(std::uint8_t dimension = 32, std::uint8_t tileset = 0);

  SavegameBuilder& Description(const std::string& text);  ///< raw bytes from offset 0
  SavegameBuilder& Edition(std::uint8_t edition);          ///< 159 retail, 88 demo
  SavegameBuilder& Dimension(std::uint8_t dimension);
  SavegameBuilder& Tileset(std::uint8_t tileset);
  SavegameBuilder& Owner(int player, std::uint8_t gameOwnerByte);
  SavegameBuilder& Race(int player, std::uint8_t race);
  SavegameBuilder& Resources(int player, std::int32_t gold, std::int32_t lumber, std::int32_t oil);
  SavegameBuilder& FillTiles(std::uint16_t tile);
  SavegameBuilder& Tile(int x, int y, std::uint16_t tile);
  /// Fills the next free unit slot.
  SavegameBuilder& AddUnit(std::uint8_t x, std::uint8_t y, std::uint8_t type, std::uint8_t owner,
                           std::uint16_t amount = 0);

  std::vector<std::byte> Build() const { return bytes_; }

 private:
  std::vector<std::byte> bytes_;
  int dimension_;
  int usedSlots_ = 0;
};

}  // namespace tarvik::samples
