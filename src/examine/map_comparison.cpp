// Comparing two files: each is examined once (its verdict), its bytes kept from that one
// reading, then compared as bytes or, where both hold a whole map, section by section
// under the rule that --duplicates finds the same map by (core/map_identity.h).
#include "examine/map_comparison.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <tuple>

#include "core/byte_reader.h"
#include "core/map_identity.h"
#include "core/pud_sections.h"
#include "core/user_file_reader.h"
#include "examine/examination.h"
#include "minimap/palette.h"
#include "minimap/renderer.h"
#include "platform/file_bytes.h"
#include "platform/forwarding_file_system.h"
#include "platform/read_error.h"

namespace tarvik::examine {
namespace {

/// The bytes of one file as the reader read them, in a block that outlives the call: each
/// thread keeps two of the largest user file's size and reuses them, since fresh memory of
/// a map's size costs a page fault every 4 KiB as the reading fills it, more than the
/// reading itself. They start on a page as the reader's own bytes do: a copy between blocks
/// that lie a few bytes apart within their pages runs at a third of its speed on some
/// processors (see platform::FileBytes).
struct KeptBytes {
  platform::FileBytes* block = nullptr;
  std::int64_t size = -1;  ///< as found when opened; -1 when never opened
  std::int64_t read = 0;   ///< bytes kept from the start: none, or all once the reader has read them

  std::span<const std::byte> View() const { return {block->data(), static_cast<std::size_t>(read)}; }
  /// True when the reader read the whole file (it leaves files of other sizes unread).
  bool All() const { return block != nullptr && read == size; }
};

/// A file opened through another file system whose whole-file read (the reader's
/// TakeBytes) goes into `kept`'s block, lent to the reader: one copy of the bytes serves
/// the verdict and the comparison both.
class KeepingFile final : public platform::ReadableFile {
 public:
  KeepingFile(std::unique_ptr<platform::ReadableFile> file, KeptBytes& kept) : file_(std::move(file)), kept_(kept) {}

  std::int64_t Size() const override { return file_->Size(); }
  std::int32_t LastWriteDosDate() const override { return file_->LastWriteDosDate(); }

  bool TakeBytes(platform::FileBytes& into) override {
    if (kept_.block == nullptr || kept_.read != 0) return false;
    const auto size = static_cast<std::size_t>(kept_.size);
    const std::span<std::byte> whole = kept_.block->span().first(size);
    if (file_->ReadAt(0, whole) != size) return false;  // the reader's own read says what happened
    kept_.read = kept_.size;
    into = platform::FileBytes::Lent(whole);
    return true;
  }

  std::size_t ReadAt(std::int64_t offset, std::span<std::byte> out) override { return file_->ReadAt(offset, out); }

 private:
  std::unique_ptr<platform::ReadableFile> file_;
  KeptBytes& kept_;
};

/// Passes every call on to another file system and keeps the bytes the reader reads (see
/// KeepingFile).
class KeepingFileSystem final : public platform::ForwardingFileSystem {
 public:
  KeepingFileSystem(platform::FileSystem& inner, platform::FileBytes& block)
      : ForwardingFileSystem(inner), block_(block) {}

  std::unique_ptr<platform::ReadableFile> OpenForReading(const std::string& path, std::string& whyNot) override {
    auto file = inner_.OpenForReading(path, whyNot);
    if (!file) return nullptr;
    kept_.size = file->Size();
    kept_.read = 0;
    kept_.block = nullptr;
    if (kept_.size >= 0 && kept_.size <= kLargestUserFile) {  // others are never read
      kept_.block = &block_;
    } else {
      kept_.read = -1;
    }
    return std::make_unique<KeepingFile>(std::move(file), kept_);
  }
  using ForwardingFileSystem::OpenForReading;

  KeptBytes& Kept() { return kept_; }

 private:
  platform::FileBytes& block_;
  KeptBytes kept_;
};

/// One file after its reading: what the comparison reports of it and its bytes.
struct ReadFile {
  ComparedFile file;
  KeptBytes kept;
  std::span<const std::byte> bytes;  ///< the whole file, where `complete`
  bool complete = false;
};

ReadFile Read(const std::string& path, platform::FileSystem& fileSystem, platform::FileBytes& block) {
  KeepingFileSystem keeping(fileSystem, block);
  const Examination examination = Examine(path, keeping, {}, Drawing::CountsOnly);
  ReadFile read;
  read.file.path = path;
  read.file.size = std::max<std::int64_t>(keeping.Kept().size, 0);
  if (!examination.readError) read.file.verdict = examination.result;
  read.file.damage = examination.info.Damage;
  if (examination.readError) read.file.problem = examination.readError;
  else if (examination.result == TReadResult::CannotOpen)
    read.file.problem = examination.openError.value_or("cannot be opened");
  read.complete = keeping.Kept().All();
  read.kept = std::move(keeping.Kept());
  if (read.complete) read.bytes = read.kept.View();
  return read;
}

/// The offset of the first byte that differs between two whole files held in memory.
std::optional<std::int64_t> FirstDifference(std::span<const std::byte> a, std::span<const std::byte> b) {
  // Whole blocks by memcmp, which compares many bytes a step; the last block byte by byte.
  constexpr std::size_t kBlock = 256;
  const std::size_t common = std::min(a.size(), b.size());
  std::size_t at = 0;
  while (at + kBlock <= common && std::memcmp(a.data() + at, b.data() + at, kBlock) == 0) at += kBlock;
  a = a.subspan(at), b = b.subspan(at);
  const auto [inA, inB] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  if (inA == a.end() && inB == b.end()) return std::nullopt;
  return static_cast<std::int64_t>(at) + (inA - a.begin());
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

/// A unit as one number, ordered by type, owner, column, row and amount; without the
/// amount (shifted out), by type, owner and place.
std::uint64_t KeyOf(const MapUnit& unit) {
  return std::uint64_t{unit.type} << 56 | std::uint64_t{unit.owner} << 48 | std::uint64_t{unit.x} << 32 |
         std::uint64_t{unit.y} << 16 | unit.amount;
}
MapUnit UnitOf(std::uint64_t key) {
  return {static_cast<std::uint16_t>(key >> 32), static_cast<std::uint16_t>(key >> 16),
          static_cast<std::uint8_t>(key >> 56), static_cast<std::uint8_t>(key >> 48), static_cast<std::uint16_t>(key)};
}
/// The order units are reported in: by place, row after row.
bool ByPlace(const MapUnit& a, const MapUnit& b) {
  const auto key = [](const MapUnit& unit) {
    return std::uint64_t{unit.y} << 48 | std::uint64_t{unit.x} << 32 | std::uint64_t{unit.type} << 24 |
           std::uint64_t{unit.owner} << 16 | unit.amount;
  };
  return key(a) < key(b);
}

/// Pairs the removed and added units of one type and owner as moves, nearest first: each
/// pair of the group by distance, taken while both of its units are still free. Where a
/// group is too large for every pair, its units are paired in their order instead. What
/// stays unpaired is removed or added.
void PairMoves(std::span<const MapUnit> removed, std::span<const MapUnit> added, MapDifferences& out) {
  std::vector<bool> removedTaken(removed.size()), addedTaken(added.size());
  const auto move = [&](std::size_t from, std::size_t to) {
    removedTaken[from] = addedTaken[to] = true;
    out.unitsMoved.push_back({removed[from], added[to]});
  };
  constexpr std::size_t kMostPairs = std::size_t{1} << 20, kIndexBits = 15;
  if (removed.size() * added.size() <= kMostPairs && removed.size() < (1u << kIndexBits) &&
      added.size() < (1u << kIndexBits)) {
    // A pair as one number: the squared distance (at most 2^33), then the two indices.
    std::vector<std::uint64_t> pairs;
    pairs.reserve(removed.size() * added.size());
    for (std::size_t i = 0; i < removed.size(); ++i)
      for (std::size_t j = 0; j < added.size(); ++j) {
        const std::int64_t dx = removed[i].x - added[j].x, dy = removed[i].y - added[j].y;
        pairs.push_back(static_cast<std::uint64_t>(dx * dx + dy * dy) << (2 * kIndexBits) | i << kIndexBits | j);
      }
    std::sort(pairs.begin(), pairs.end());
    constexpr std::uint64_t kIndexMask = (1u << kIndexBits) - 1;
    for (const std::uint64_t pair : pairs) {
      const std::size_t from = pair >> kIndexBits & kIndexMask, to = pair & kIndexMask;
      if (!removedTaken[from] && !addedTaken[to]) move(from, to);
    }
  } else {
    for (std::size_t i = 0; i < std::min(removed.size(), added.size()); ++i) move(i, i);
  }
  for (std::size_t i = 0; i < removed.size(); ++i)
    if (!removedTaken[i]) out.unitsRemoved.push_back(removed[i]);
  for (std::size_t j = 0; j < added.size(); ++j)
    if (!addedTaken[j]) out.unitsAdded.push_back(added[j]);
}

void CompareUnits(const std::vector<MapUnit>& before, const std::vector<MapUnit>& after, MapDifferences& out) {
  std::vector<std::uint64_t> a(before.size()), b(after.size());
  std::transform(before.begin(), before.end(), a.begin(), KeyOf);
  std::transform(after.begin(), after.end(), b.begin(), KeyOf);
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  std::vector<std::uint64_t> removed, added;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(removed));
  std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(added));
  out.unitOrder = removed.empty() && added.empty() && before != after;

  // The same unit in its place with another amount: a mine's or patch's resources, or the
  // setting other units keep there. Both lists are sorted by type, owner and place, and so
  // are those left.
  std::vector<MapUnit> removedLeft, addedLeft;
  std::size_t j = 0;
  for (const std::uint64_t unit : removed) {
    while (j < added.size() && added[j] >> 16 < unit >> 16) addedLeft.push_back(UnitOf(added[j++]));
    if (j < added.size() && added[j] >> 16 == unit >> 16) out.resourcesChanged.push_back({UnitOf(unit), UnitOf(added[j++])});
    else removedLeft.push_back(UnitOf(unit));
  }
  for (; j < added.size(); ++j) addedLeft.push_back(UnitOf(added[j]));

  // The rest, group by group of one type and owner: runs of both sorted lists.
  const auto group = [](const MapUnit& unit) { return unit.type << 8 | unit.owner; };
  std::size_t r = 0, d = 0;
  while (r < removedLeft.size() || d < addedLeft.size()) {
    const int next = std::min(r < removedLeft.size() ? group(removedLeft[r]) : 1 << 16,
                              d < addedLeft.size() ? group(addedLeft[d]) : 1 << 16);
    const std::size_t removedEnd = std::find_if(removedLeft.begin() + static_cast<std::ptrdiff_t>(r), removedLeft.end(),
                                                [&](const MapUnit& unit) { return group(unit) != next; }) - removedLeft.begin();
    const std::size_t addedEnd = std::find_if(addedLeft.begin() + static_cast<std::ptrdiff_t>(d), addedLeft.end(),
                                              [&](const MapUnit& unit) { return group(unit) != next; }) - addedLeft.begin();
    PairMoves(std::span(removedLeft).subspan(r, removedEnd - r), std::span(addedLeft).subspan(d, addedEnd - d), out);
    r = removedEnd, d = addedEnd;
  }
  std::sort(out.unitsRemoved.begin(), out.unitsRemoved.end(), ByPlace);
  std::sort(out.unitsAdded.begin(), out.unitsAdded.end(), ByPlace);
  const auto byPlaceBefore = [](const UnitChange& a, const UnitChange& b) { return ByPlace(a.before, b.before); };
  std::sort(out.unitsMoved.begin(), out.unitsMoved.end(), byPlaceBefore);
  std::sort(out.resourcesChanged.begin(), out.resourcesChanged.end(), byPlaceBefore);
}

// --- terrain -----------------------------------------------------------------------------

/// The four cells, from `a` and `b` on, whose words differ: one bit a cell (bits 0, 16, 32
/// and 48): the words' difference folded into a lane's low byte, plus 0xFF, carries into
/// bit 8 exactly when the lane differs.
std::uint64_t DifferingCells(const std::byte* a, const std::byte* b) {
  std::uint64_t wordsBefore, wordsAfter;
  std::memcpy(&wordsBefore, a, 8);
  std::memcpy(&wordsAfter, b, 8);
  const std::uint64_t difference = wordsBefore ^ wordsAfter;
  const std::uint64_t folded = (difference | (difference >> 8)) & 0x00FF00FF00FF00FFull;
  return ((folded + 0x00FF00FF00FF00FFull) >> 8) & 0x0001000100010001ull;
}

/// How many of DifferingCells's four bits are set.
int CountOf(std::uint64_t cells) { return static_cast<int>((cells * 0x0001000100010001ull) >> 48); }

void CompareTerrain(const MapPart& before, const MapPart& after, int width, int height, bool keepCells,
                    MapDifferences& out) {
  const std::byte* a = before.data->data();
  const std::byte* b = after.data->data();
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 2;
  if (keepCells) out.changedCells.assign(static_cast<std::size_t>(width) * height, 0);
  std::int64_t changed = 0;
  CellBox box{width, height, -1, -1};
  const int whole = width / 4 * 4;  // cells taken four at a time; the rest one by one
  for (int y = 0; y < height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * rowBytes;
    if (std::memcmp(a + row, b + row, rowBytes) == 0) continue;  // most rows of most pairs
    const auto cellsAt = [&](int x) { return DifferingCells(a + row + 2 * x, b + row + 2 * x); };
    // The count without a branch on whether four cells differ, which in maps that differ
    // everywhere is a coin toss the processor loses half the time; then the row's first
    // and last changed cell, each found from its end of the row.
    for (int x = 0; x < whole; x += 4) changed += CountOf(cellsAt(x));
    int first = width, last = -1;
    for (int x = 0; x < whole; x += 4)
      if (const std::uint64_t cells = cellsAt(x)) {
        first = x + std::countr_zero(cells) / 16;
        break;
      }
    for (int x = whole - 4; x >= 0; x -= 4)
      if (const std::uint64_t cells = cellsAt(x)) {
        last = x + (63 - std::countl_zero(cells)) / 16;
        break;
      }
    std::uint8_t* flags = keepCells ? out.changedCells.data() + static_cast<std::size_t>(y) * width : nullptr;
    if (flags)
      for (int x = 0; x < whole; x += 4)
        for (int i = 0; i < 4; ++i) flags[x + i] = static_cast<std::uint8_t>(cellsAt(x) >> (16 * i));
    for (int x = whole; x < width; ++x) {
      if (std::memcmp(a + row + 2 * x, b + row + 2 * x, 2) == 0) continue;
      ++changed;
      first = std::min(first, x), last = x;
      if (flags) flags[x] = 1;
    }
    if (last < 0) continue;
    box = {std::min(box.left, first), std::min(box.top, y), std::max(box.right, last), std::max(box.bottom, y)};
  }
  out.cellsChanged = changed;
  if (changed > 0) out.cellBox = box;
}

MapDifferences CompareMaps(const MapParts& before, std::span<const std::byte> beforeFile, const MapParts& after,
                           std::span<const std::byte> afterFile, bool keepCells) {
  MapDifferences out;
  out.facts = {FactsOf(before, beforeFile), FactsOf(after, afterFile)};
  const MapFacts& a = out.facts[0];
  const MapFacts& b = out.facts[1];
  out.dimensions = a.width != b.width || a.height != b.height;
  out.era = a.tileset != b.tileset;
  out.description = a.description != b.description;
  for (int slot = 0; slot < 8; ++slot)
    if (a.players[slot] != b.players[slot]) out.players.push_back(slot);
  if (!out.dimensions) CompareTerrain(before[kMtxm], after[kMtxm], a.width, a.height, keepCells, out);
  CompareUnits(UnitsOf(before[kUnit]), UnitsOf(after[kUnit]), out);
  return out;
}

// --- the picture -------------------------------------------------------------------------

constexpr int kPictureSize = 512;

/// A map's combined minimap drawn from its sections; none where it cannot be drawn (a map
/// that is not square or of another size than the game's, or whose sections promised more
/// bytes than the renderer found).
std::optional<Image> MinimapOf(const MapParts& parts, const MapFacts& facts, std::span<const std::byte> file) {
  const bool square = facts.width == facts.height &&
                      (facts.width == 32 || facts.width == 64 || facts.width == 96 || facts.width == 128);
  if (!square || facts.tileset > 3) return std::nullopt;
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
    return RenderMinimap(request, scratch).Combined;
  } catch (const platform::ReadError&) {
    return std::nullopt;
  }
}

/// The second map's minimap enlarged to the picture's size; grey where there is none.
Image BaseOf(const std::optional<Image>& minimap) {
  Image picture(kPictureSize, kPictureSize, kUnitLayerBackground);
  if (!minimap) return picture;
  constexpr int kScale = kPictureSize / kMinimapSize;
  for (int y = 0; y < kPictureSize; ++y)
    for (int x = 0; x < kPictureSize; ++x) picture.SetPixel(x, y, minimap->Pixel(x / kScale, y / kScale));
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

Image DrawDifferences(const std::optional<Image>& secondMinimap, const MapDifferences& differences) {
  const MapFacts& facts = differences.facts[1];
  Image picture = BaseOf(secondMinimap);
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
  thread_local std::array<platform::FileBytes, 2> blocks = {platform::FileBytes(kLargestUserFile),
                                                            platform::FileBytes(kLargestUserFile)};
  std::array<ReadFile, 2> files = {Read(first, fileSystem, blocks[0]), Read(second, fileSystem, blocks[1])};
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
    comparison.map =
        CompareMaps(*parts[0], files[0].bytes, *parts[1], files[1].bytes, picture == DifferencePicture::Yes);
    comparison.sameness = sameBytes ? MapComparison::Sameness::SameBytes
                          : *parts[0] == *parts[1] ? MapComparison::Sameness::SameMap
                                                   : MapComparison::Sameness::Different;
    if (picture == DifferencePicture::Yes) {
      for (int i = 0; i < 2; ++i) comparison.minimaps[i] = MinimapOf(*parts[i], comparison.map->facts[i], files[i].bytes);
      comparison.picture = DrawDifferences(comparison.minimaps[1], *comparison.map);
    }
  } else {
    comparison.sameness = sameBytes ? MapComparison::Sameness::SameBytes : MapComparison::Sameness::Different;
  }
  return comparison;
}

}  // namespace tarvik::examine
