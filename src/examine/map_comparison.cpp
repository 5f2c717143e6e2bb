// Comparing two files: each is examined once (its verdict), its bytes kept from that one
// reading, then compared as bytes or, where both hold a whole map, section by section
// under the rule that --duplicates finds the same map by (core/map_identity.h).
#include "examine/map_comparison.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

#include "core/byte_reader.h"
#include "core/map_identity.h"
#include "core/pud_sections.h"
#include "examine/examination.h"
#include "minimap/palette.h"
#include "minimap/renderer.h"
#include "platform/read_error.h"

namespace tarvik::examine {
namespace {

/// A file opened through another file system whose every read is also copied into `kept`.
class KeepingFile final : public platform::ReadableFile {
 public:
  KeepingFile(std::unique_ptr<platform::ReadableFile> file, std::vector<std::byte>& kept)
      : file_(std::move(file)), kept_(kept) {}

  std::int64_t Size() const override { return file_->Size(); }
  std::int32_t LastWriteDosDate() const override { return file_->LastWriteDosDate(); }
  std::size_t ReadAt(std::int64_t offset, std::span<std::byte> out) override {
    const std::size_t got = file_->ReadAt(offset, out);
    const auto end = static_cast<std::size_t>(offset) + got;
    if (kept_.size() < end) kept_.resize(end);
    std::memcpy(kept_.data() + offset, out.data(), got);
    return got;
  }

 private:
  std::unique_ptr<platform::ReadableFile> file_;
  std::vector<std::byte>& kept_;
};

/// Passes every call on to another file system and keeps the bytes the reader reads and
/// the size of the file it opened, so that a file is read once for its verdict and its
/// comparison both.
class KeepingFileSystem final : public platform::FileSystem {
 public:
  explicit KeepingFileSystem(platform::FileSystem& inner) : inner_(inner) {}

  std::unique_ptr<platform::ReadableFile> OpenForReading(const std::string& path, std::string& whyNot) override {
    auto file = inner_.OpenForReading(path, whyNot);
    if (!file) return nullptr;
    size_ = file->Size();
    return std::make_unique<KeepingFile>(std::move(file), kept_);
  }
  bool FileExists(const std::string& path) override { return inner_.FileExists(path); }
  std::uint32_t GetFileAttributes(const std::string& path) override { return inner_.GetFileAttributes(path); }
  bool SetFileAttributes(const std::string& path, std::uint32_t attributes) override {
    return inner_.SetFileAttributes(path, attributes);
  }
  bool DeleteFile(const std::string& path) override { return inner_.DeleteFile(path); }
  bool CopyFile(const std::string& from, const std::string& to) override { return inner_.CopyFile(from, to); }
  bool MoveFile(const std::string& from, const std::string& to) override { return inner_.MoveFile(from, to); }
  std::vector<platform::DirectoryEntry> ListDirectory(const std::string& directory) override {
    return inner_.ListDirectory(directory);
  }
  bool IsEnterableDirectory(const std::string& path) override { return inner_.IsEnterableDirectory(path); }

  std::vector<std::byte>& Kept() { return kept_; }
  std::int64_t Size() const { return size_; }
  /// True when the reader read the whole file (it leaves files of other sizes unread).
  bool KeptAll() const { return static_cast<std::int64_t>(kept_.size()) == size_; }

 private:
  platform::FileSystem& inner_;
  std::vector<std::byte> kept_;
  std::int64_t size_ = 0;
};

/// One file after its reading: what the comparison reports of it and its bytes.
struct ReadFile {
  ComparedFile file;
  std::vector<std::byte> bytes;
  bool complete = false;  ///< `bytes` are the whole file
};

ReadFile Read(const std::string& path, platform::FileSystem& fileSystem) {
  KeepingFileSystem keeping(fileSystem);
  const Examination examination = Examine(path, keeping, {}, Drawing::CountsOnly);
  ReadFile read;
  read.file.path = path;
  read.file.size = keeping.Size();
  if (!examination.readError) read.file.verdict = examination.result;
  read.file.damage = examination.info.Damage;
  if (examination.readError) read.file.problem = examination.readError;
  else if (examination.result == TReadResult::CannotOpen)
    read.file.problem = examination.openError.value_or("cannot be opened");
  read.complete = keeping.KeptAll();
  read.bytes = std::move(keeping.Kept());
  return read;
}

/// The offset of the first byte that differs between two whole files held in memory.
std::optional<std::int64_t> FirstDifference(std::span<const std::byte> a, std::span<const std::byte> b) {
  const auto [inA, inB] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  if (inA == a.end() && inB == b.end()) return std::nullopt;
  return inA - a.begin();
}

/// The same for files the reader left unread (other sizes than a map's): both are read
/// again a block at a time, never whole, whatever their size.
std::optional<std::int64_t> FirstDifferenceOnDisk(const std::string& first, const std::string& second,
                                                  platform::FileSystem& fileSystem) {
  const auto a = fileSystem.OpenForReading(first);
  const auto b = fileSystem.OpenForReading(second);
  if (!a || !b) throw platform::ReadError::FromErrno(EIO);
  std::vector<std::byte> blockA(1 << 16), blockB(1 << 16);
  for (std::int64_t at = 0;; at += static_cast<std::int64_t>(blockA.size())) {
    const std::size_t gotA = a->ReadAt(at, blockA);
    const std::size_t gotB = b->ReadAt(at, blockB);
    if (const auto inBlock = FirstDifference(std::span(blockA).first(gotA), std::span(blockB).first(gotB)))
      return at + *inBlock;
    if (gotA < blockA.size()) return std::nullopt;
  }
}

// --- the facts of a map ------------------------------------------------------------------

/// Part indices of MapParts.
enum Part { kDim, kEra, kOwnr, kSide, kSgld, kSlbr, kSoil, kAipl, kMtxm, kUnit };

std::optional<std::uint8_t> ByteOf(const MapPart& part, std::size_t slot) {
  if (!part.data || part.data->size() <= slot) return std::nullopt;
  return std::to_integer<std::uint8_t>((*part.data)[slot]);
}

std::optional<std::uint16_t> WordOf(const MapPart& part, std::size_t slot) {
  if (!part.data || part.data->size() < 2 * slot + 2) return std::nullopt;
  return U16At(part.data->data() + 2 * slot);
}

std::string DescriptionOf(std::span<const std::byte> file) {
  const auto sections = PudSections(file);
  const PudSection* desc = sections ? FindSection(*sections, "DESC") : nullptr;
  std::string text;
  if (desc == nullptr) return text;
  for (const std::byte byte : desc->data.first(std::min<std::size_t>(32, desc->data.size()))) {
    if (std::to_integer<unsigned char>(byte) < 32) break;
    text.push_back(static_cast<char>(byte));
  }
  return text;
}

MapFacts FactsOf(const MapParts& parts, std::span<const std::byte> file) {
  MapFacts facts;
  facts.width = *WordOf(parts[kDim], 0);
  facts.height = *WordOf(parts[kDim], 1);
  facts.tileset = *WordOf(parts[kEra], 0);
  facts.description = DescriptionOf(file);
  for (std::size_t slot = 0; slot < 8; ++slot) {
    PlayerSettings& player = facts.players[slot];
    player.owner = ByteOf(parts[kOwnr], slot);
    player.race = ByteOf(parts[kSide], slot);
    player.gold = WordOf(parts[kSgld], slot);
    player.lumber = WordOf(parts[kSlbr], slot);
    player.oil = WordOf(parts[kSoil], slot);
    player.ai = ByteOf(parts[kAipl], slot);
  }
  return facts;
}

std::vector<MapUnit> UnitsOf(const MapPart& part) {
  std::vector<MapUnit> units;
  const std::span<const std::byte> records = *part.data;
  units.reserve(records.size() / 8);
  for (std::size_t at = 0; at + 8 <= records.size(); at += 8) {
    const std::byte* record = records.data() + at;
    units.push_back({U16At(record), U16At(record + 2), std::to_integer<std::uint8_t>(record[4]),
                     std::to_integer<std::uint8_t>(record[5]), U16At(record + 6)});
  }
  return units;
}

// --- units -------------------------------------------------------------------------------

auto Key(const MapUnit& unit) { return std::tie(unit.type, unit.owner, unit.x, unit.y, unit.amount); }
bool ByKey(const MapUnit& a, const MapUnit& b) { return Key(a) < Key(b); }
/// The order units are reported in: by place, row after row.
bool ByPlace(const MapUnit& a, const MapUnit& b) {
  return std::tie(a.y, a.x, a.type, a.owner, a.amount) < std::tie(b.y, b.x, b.type, b.owner, b.amount);
}

/// Pairs the removed and added units of one type and owner as moves, nearest first: each
/// pair of the group by distance, taken while both of its units are still free. Where a
/// group is too large for every pair, its units are paired in order of place instead.
void PairMoves(std::vector<MapUnit>& removed, std::vector<MapUnit>& added, std::vector<UnitChange>& moved) {
  std::vector<bool> removedTaken(removed.size()), addedTaken(added.size());
  constexpr std::size_t kMostPairs = std::size_t{1} << 20;
  if (removed.size() * added.size() <= kMostPairs) {
    struct Pair {
      std::int64_t distance;
      std::size_t from, to;
    };
    std::vector<Pair> pairs;
    pairs.reserve(removed.size() * added.size());
    for (std::size_t i = 0; i < removed.size(); ++i)
      for (std::size_t j = 0; j < added.size(); ++j) {
        const std::int64_t dx = removed[i].x - added[j].x, dy = removed[i].y - added[j].y;
        pairs.push_back({dx * dx + dy * dy, i, j});
      }
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.distance < b.distance; });
    for (const Pair& pair : pairs) {
      if (removedTaken[pair.from] || addedTaken[pair.to]) continue;
      removedTaken[pair.from] = addedTaken[pair.to] = true;
      moved.push_back({removed[pair.from], added[pair.to]});
    }
  } else {
    const std::size_t count = std::min(removed.size(), added.size());
    for (std::size_t i = 0; i < count; ++i) {
      removedTaken[i] = addedTaken[i] = true;
      moved.push_back({removed[i], added[i]});
    }
  }
  std::vector<MapUnit> removedLeft, addedLeft;
  for (std::size_t i = 0; i < removed.size(); ++i)
    if (!removedTaken[i]) removedLeft.push_back(removed[i]);
  for (std::size_t j = 0; j < added.size(); ++j)
    if (!addedTaken[j]) addedLeft.push_back(added[j]);
  removed = std::move(removedLeft);
  added = std::move(addedLeft);
}

void CompareUnits(const std::vector<MapUnit>& before, const std::vector<MapUnit>& after, MapDifferences& out) {
  std::vector<MapUnit> a = before, b = after;
  std::sort(a.begin(), a.end(), ByKey);
  std::sort(b.begin(), b.end(), ByKey);
  std::vector<MapUnit> removed, added;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(removed), ByKey);
  std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(added), ByKey);
  out.unitOrder = removed.empty() && added.empty() && before != after;

  // The same unit in its place with another amount: a mine's or patch's resources, or the
  // setting other units keep there. Both lists are sorted by type, owner and place.
  std::vector<MapUnit> removedLeft, addedLeft;
  std::size_t j = 0;
  const auto place = [](const MapUnit& unit) { return std::tie(unit.type, unit.owner, unit.x, unit.y); };
  for (const MapUnit& unit : removed) {
    while (j < added.size() && place(added[j]) < place(unit)) addedLeft.push_back(added[j++]);
    if (j < added.size() && place(added[j]) == place(unit)) out.resourcesChanged.push_back({unit, added[j++]});
    else removedLeft.push_back(unit);
  }
  addedLeft.insert(addedLeft.end(), added.begin() + static_cast<std::ptrdiff_t>(j), added.end());

  // The rest, group by group of one type and owner.
  std::map<std::pair<std::uint8_t, std::uint8_t>, std::pair<std::vector<MapUnit>, std::vector<MapUnit>>> groups;
  for (const MapUnit& unit : removedLeft) groups[{unit.type, unit.owner}].first.push_back(unit);
  for (const MapUnit& unit : addedLeft) groups[{unit.type, unit.owner}].second.push_back(unit);
  for (auto& [group, sides] : groups) {
    auto& [gone, arrived] = sides;
    std::sort(gone.begin(), gone.end(), ByPlace);
    std::sort(arrived.begin(), arrived.end(), ByPlace);
    if (!gone.empty() && !arrived.empty()) PairMoves(gone, arrived, out.unitsMoved);
    out.unitsRemoved.insert(out.unitsRemoved.end(), gone.begin(), gone.end());
    out.unitsAdded.insert(out.unitsAdded.end(), arrived.begin(), arrived.end());
  }
  std::sort(out.unitsRemoved.begin(), out.unitsRemoved.end(), ByPlace);
  std::sort(out.unitsAdded.begin(), out.unitsAdded.end(), ByPlace);
  const auto byPlaceBefore = [](const UnitChange& a, const UnitChange& b) { return ByPlace(a.before, b.before); };
  std::sort(out.unitsMoved.begin(), out.unitsMoved.end(), byPlaceBefore);
  std::sort(out.resourcesChanged.begin(), out.resourcesChanged.end(), byPlaceBefore);
}

// --- terrain -----------------------------------------------------------------------------

void CompareTerrain(const MapPart& before, const MapPart& after, int width, int height, MapDifferences& out) {
  const std::byte* a = before.data->data();
  const std::byte* b = after.data->data();
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 2;
  out.changedCells.assign(static_cast<std::size_t>(width) * height, 0);
  std::int64_t changed = 0;
  CellBox box{width, height, -1, -1};
  for (int y = 0; y < height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * rowBytes;
    if (std::memcmp(a + row, b + row, rowBytes) == 0) continue;  // most rows of most pairs
    for (int x = 0; x < width; ++x) {
      if (std::memcmp(a + row + 2 * x, b + row + 2 * x, 2) == 0) continue;
      ++changed;
      out.changedCells[static_cast<std::size_t>(y) * width + x] = 1;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    }
  }
  out.cellsChanged = changed;
  if (changed > 0) out.cellBox = box;
}

MapDifferences CompareMaps(const MapParts& before, std::span<const std::byte> beforeFile, const MapParts& after,
                           std::span<const std::byte> afterFile) {
  MapDifferences out;
  out.facts = {FactsOf(before, beforeFile), FactsOf(after, afterFile)};
  const MapFacts& a = out.facts[0];
  const MapFacts& b = out.facts[1];
  out.dimensions = a.width != b.width || a.height != b.height;
  out.era = a.tileset != b.tileset;
  out.description = a.description != b.description;
  for (int slot = 0; slot < 8; ++slot)
    if (a.players[slot] != b.players[slot]) out.players.push_back(slot);
  if (!out.dimensions) CompareTerrain(before[kMtxm], after[kMtxm], a.width, a.height, out);
  CompareUnits(UnitsOf(before[kUnit]), UnitsOf(after[kUnit]), out);
  return out;
}

// --- the picture -------------------------------------------------------------------------

constexpr int kPictureSize = 512;

/// The second map's combined minimap, enlarged to the picture's size; grey where it cannot
/// be drawn (a map that is not square or of another size than the game's).
Image BaseOf(const MapParts& parts, const MapFacts& facts, std::span<const std::byte> file) {
  Image picture(kPictureSize, kPictureSize, kUnitLayerBackground);
  const bool square = facts.width == facts.height &&
                      (facts.width == 32 || facts.width == 64 || facts.width == 96 || facts.width == 128);
  if (!square || facts.tileset > 3) return picture;
  TMinimapRequest request;
  request.MapOffset = static_cast<std::int32_t>(parts[kMtxm].data->data() - file.data());
  const auto sections = PudSections(file);
  request.UnitOffset = static_cast<std::int32_t>(FindSection(*sections, "UNIT")->data.data() - file.data()) - 4;
  request.Dimension = static_cast<std::uint8_t>(facts.width);
  request.Tileset = static_cast<std::uint8_t>(facts.tileset);
  request.IsScenario = true;
  request.FileBytes = file;
  TUserFileInfo scratch;
  try {
    const MinimapPictures pictures = RenderMinimap(request, scratch);
    constexpr int kScale = kPictureSize / kMinimapSize;
    for (int y = 0; y < kPictureSize; ++y)
      for (int x = 0; x < kPictureSize; ++x) picture.SetPixel(x, y, pictures.Combined.Pixel(x / kScale, y / kScale));
  } catch (const platform::ReadError&) {
    // The grey stays: the sections promised more bytes than the renderer found.
  }
  return picture;
}

/// The smallest mark of a unit, in pixels: a one-cell unit of a large map is seen too.
constexpr int kSmallestUnitMark = 8;

/// Fills the pixels of `width` × `height` cells from (x, y) on a map of the second's size,
/// grown about their middle to at least `smallest` pixels each way.
void FillCells(Image& picture, const MapFacts& facts, int x, int y, int width, int height, Rgb colour,
               int smallest = 1) {
  if (facts.width <= 0 || facts.height <= 0 || x >= facts.width || y >= facts.height) return;
  const auto span = [smallest](int cell, int count, int side) {
    const auto pixel = [side](int at) { return static_cast<int>(std::int64_t{at} * kPictureSize / side); };
    int from = pixel(cell), to = pixel(std::min(cell + count, side));
    if (const int missing = smallest - (to - from); missing > 0) from -= missing / 2, to += missing - missing / 2;
    return std::pair{std::max(0, from), std::min(kPictureSize, to)};
  };
  const auto [left, right] = span(x, width, facts.width);
  const auto [top, bottom] = span(y, height, facts.height);
  for (int v = top; v < bottom; ++v)
    for (int u = left; u < right; ++u) picture.SetPixel(u, v, colour);
}

void FillUnit(Image& picture, const MapFacts& facts, const MapUnit& unit, Rgb colour) {
  const int size = std::max(1, UnitSizeOf(unit.type));
  FillCells(picture, facts, unit.x, unit.y, size, size, colour, kSmallestUnitMark);
}

Image DrawDifferences(const MapParts& parts, std::span<const std::byte> file, const MapDifferences& differences) {
  const MapFacts& facts = differences.facts[1];
  Image picture = BaseOf(parts, facts, file);
  for (int y = 0; y < picture.Height(); ++y) {
    Rgb* row = picture.Row(y);
    for (int x = 0; x < picture.Width(); ++x)
      row[x] = {static_cast<std::uint8_t>(row[x].r * 3 / 10), static_cast<std::uint8_t>(row[x].g * 3 / 10),
                static_cast<std::uint8_t>(row[x].b * 3 / 10)};
  }
  if (!differences.changedCells.empty())
    for (int y = 0; y < facts.height; ++y)
      for (int x = 0; x < facts.width; ++x)
        if (differences.changedCells[static_cast<std::size_t>(y) * facts.width + x])
          FillCells(picture, facts, x, y, 1, 1, kChangedTerrainColour);
  for (const MapUnit& unit : differences.unitsRemoved) FillUnit(picture, facts, unit, kUnitGoneColour);
  for (const UnitChange& move : differences.unitsMoved) FillUnit(picture, facts, move.before, kUnitGoneColour);
  for (const MapUnit& unit : differences.unitsAdded) FillUnit(picture, facts, unit, kUnitArrivedColour);
  for (const UnitChange& move : differences.unitsMoved) FillUnit(picture, facts, move.after, kUnitArrivedColour);
  for (const UnitChange& change : differences.resourcesChanged)
    FillUnit(picture, facts, change.after, kResourceChangedColour);
  return picture;
}

}  // namespace

bool MapDifferences::Any() const {
  return dimensions || era || description || !players.empty() || cellsChanged.value_or(0) > 0 ||
         !unitsAdded.empty() || !unitsRemoved.empty() || !unitsMoved.empty() || !resourcesChanged.empty() ||
         unitOrder;
}

bool MapComparison::NothingDiffers() const {
  if (sameness == Sameness::SameBytes) return true;
  return sameness == Sameness::SameMap && map && !map->Any();
}

MapComparison CompareFiles(const std::string& first, const std::string& second, platform::FileSystem& fileSystem,
                           DifferencePicture picture) {
  MapComparison comparison;
  std::array<ReadFile, 2> files = {Read(first, fileSystem), Read(second, fileSystem)};
  comparison.files = {files[0].file, files[1].file};
  if (files[0].file.problem || files[1].file.problem) {
    comparison.sameness = MapComparison::Sameness::Unreadable;
    return comparison;
  }

  if (files[0].complete && files[1].complete) {
    comparison.firstDifference = FirstDifference(files[0].bytes, files[1].bytes);
  } else {
    try {
      comparison.firstDifference = FirstDifferenceOnDisk(first, second, fileSystem);
    } catch (const platform::ReadError& error) {
      // The files changed or vanished between the two readings.
      comparison.files[files[0].complete ? 1 : 0].problem = error.what();
      comparison.sameness = MapComparison::Sameness::Unreadable;
      return comparison;
    }
  }
  const bool sameBytes = !comparison.firstDifference;

  std::optional<MapParts> parts[2];
  if (files[0].complete && files[1].complete) {
    parts[0] = MapPartsOf(files[0].bytes);
    if (parts[0]) parts[1] = MapPartsOf(files[1].bytes);
  }
  if (parts[0] && parts[1]) {
    comparison.map = CompareMaps(*parts[0], files[0].bytes, *parts[1], files[1].bytes);
    comparison.sameness = sameBytes ? MapComparison::Sameness::SameBytes
                          : *parts[0] == *parts[1] ? MapComparison::Sameness::SameMap
                                                   : MapComparison::Sameness::Different;
    if (picture == DifferencePicture::Yes) comparison.picture = DrawDifferences(*parts[1], files[1].bytes, *comparison.map);
  } else {
    comparison.sameness = sameBytes ? MapComparison::Sameness::SameBytes : MapComparison::Sameness::Different;
  }
  return comparison;
}

}  // namespace tarvik::examine
