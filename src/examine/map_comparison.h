#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/damage_reason.h"
#include "core/read_listener.h"
#include "minimap/image.h"
#include "platform/file_system.h"

namespace tarvik::examine {

/// One of the two files as the comparison read it.
struct ComparedFile {
  std::string path;
  std::optional<TReadResult> verdict;  ///< absent when a read error ended the reading
  DamageReason damage = DamageReason::None;
  std::optional<std::string> problem;  ///< why the file could not be read at all
  std::int64_t size = 0;
};

/// One player's settings as a scenario's sections store them; a value is absent where its
/// section is missing or too short for the player.
struct PlayerSettings {
  std::optional<std::uint8_t> race, owner, ai;
  std::optional<std::uint16_t> gold, lumber, oil;
  friend bool operator==(const PlayerSettings&, const PlayerSettings&) = default;
};

/// What a scenario's sections say, in the terms the comparison reports.
struct MapFacts {
  int width = 0, height = 0;
  std::uint16_t tileset = 0;  ///< ERAX where present, else ERA
  std::string description;    ///< DESC up to its first control byte, Windows-1252
  std::array<PlayerSettings, 8> players;
};

/// A unit record of a scenario. `amount` is the gold or oil of a mine or patch in units of
/// 2,500 and, for other units, a setting the game keeps with them.
struct MapUnit {
  std::uint16_t x = 0, y = 0;
  std::uint8_t type = 0, owner = 0;
  std::uint16_t amount = 0;
  friend bool operator==(const MapUnit&, const MapUnit&) = default;
};

/// A unit found in both files, elsewhere or with another amount.
struct UnitChange {
  MapUnit before, after;
};

/// The cells between two corners, both included.
struct CellBox {
  int left = 0, top = 0, right = 0, bottom = 0;
};

/// What differs between two scenarios, section by section.
struct MapDifferences {
  std::array<MapFacts, 2> facts;
  bool dimensions = false, era = false, description = false;
  std::vector<int> players;                    ///< slots 0..7 whose settings differ
  std::optional<std::int64_t> cellsChanged;    ///< absent when the dimensions differ
  std::optional<CellBox> cellBox;              ///< of the changed cells
  /// A flag a cell of the second map, row after row, where its tile changed; kept only
  /// when the picture is asked for (as the counting alone is quicker).
  std::vector<std::uint8_t> changedCells;
  std::vector<MapUnit> unitsAdded, unitsRemoved;
  std::vector<UnitChange> unitsMoved;          ///< same type and owner, another place
  std::vector<UnitChange> resourcesChanged;    ///< same unit and place, another amount
  bool unitOrder = false;  ///< the same units, listed in another order

  bool Any() const;
};

/// The answer to "what differs between A and B?".
struct MapComparison {
  enum class Sameness {
    SameBytes,    ///< the files hold the same bytes
    SameMap,      ///< the same map by the rule of --duplicates, other bytes
    Different,    ///< something of the map differs, or (not both maps) the bytes do
    Unreadable,   ///< a file could not be read at all
  };
  Sameness sameness = Sameness::Different;
  std::array<ComparedFile, 2> files;
  /// Present when both files hold a whole scenario map (its sections walk and hold DIM,
  /// ERA, MTXM and UNIT): they were compared section by section. Otherwise they were
  /// compared by their bytes alone (saved games, damaged files, other files).
  std::optional<MapDifferences> map;
  /// Compared by bytes: the offset of the first byte that differs (the shorter file's size
  /// where one file is the other's beginning); absent when the bytes are the same.
  std::optional<std::int64_t> firstDifference;
  /// When asked for, and `map` is present: the second map's minimap dimmed, with what
  /// changed lit (see DifferencePicture).
  std::optional<Image> picture;
  /// With the picture: each map's combined minimap, 128 × 128, drawn from its sections
  /// (also where the reader of the classic layout calls the file damaged); absent where
  /// a map cannot be drawn (not square, or of another size than the game's).
  std::array<std::optional<Image>, 2> minimaps;

  /// True when nothing the comparison reports differs: the same bytes, or the same map
  /// whose description and every other reported fact agree (sections merely in another
  /// order or padded).
  bool NothingDiffers() const;
};

/// Whether a comparison also draws the picture of the differences.
enum class DifferencePicture { No, Yes };

/// The colours of the difference picture.
inline constexpr Rgb kChangedTerrainColour{255, 255, 255};
inline constexpr Rgb kUnitGoneColour{255, 64, 64};       ///< removed, or moved away from here
inline constexpr Rgb kUnitArrivedColour{64, 255, 64};    ///< added, or moved here
inline constexpr Rgb kResourceChangedColour{255, 200, 0};

/// Reads the files at `first` and `second` through `fileSystem` once each and compares
/// them. The picture, when asked for, shows the second map's combined minimap, dimmed,
/// enlarged to 512 × 512 pixels (4 pixels a cell on a map of 128), with changed cells
/// lit white and the squares of units coloured: red where one was removed or moved away,
/// green where one was added or moved to, amber where a mine's or patch's amount changed.
MapComparison CompareFiles(const std::string& first, const std::string& second,
                           platform::FileSystem& fileSystem,
                           DifferencePicture picture = DifferencePicture::No);

}  // namespace tarvik::examine
