/*
 * Fills a folder with numbered map files, some intact and some damaged, in a way that repeats from
 * run to run. The originals are loaded into memory once, real maps first and generated ones after.
 * The loop then takes them in turn, chooses a change from the index and the pass number, applies
 * it to a copy and writes the result under a decorated name. One random generator serves all
 * copies, so the bytes of a file depend on the draws made for the files before it: adding,
 * removing or reordering a draw alters what follows.
 */
#include "long_run_folder.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "seed_maps.h"
#include "support/test_files.h"

namespace tarvik::long_run {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::byte>;

struct Original {
  std::string name;
  Bytes bytes;
  bool real = false;
};

// One check at the end covers the opening too: a stream that could not be opened stays failed
// through write().
void WriteWhole(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::vector<Original> Originals(const fs::path& realData) {
  std::vector<Original> originals;
  for (const char* collection : {"wargus", "war2tools"}) {
    const fs::path folder = realData / collection;
    // With an empty `realData` the path would be just "wargus", looked up in the working
    // directory, so that case is skipped first.
    if (realData.empty() || !fs::is_directory(folder)) continue;
    std::vector<fs::path> maps;  // sorted, so that every run changes the same maps the same way
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
      if (entry.is_regular_file() && entry.path().extension() == ".pud") maps.push_back(entry.path());
    std::sort(maps.begin(), maps.end());
    for (const fs::path& map : maps) originals.push_back({map.filename().string(), test::ReadFileBytes(map), true});
  }
  for (fuzz::SeedMap& seed : fuzz::BranchSeedMaps()) originals.push_back({seed.name, std::move(seed.bytes), false});
  return originals;
}

/// The ways a copy is changed; kUnchanged keeps it as it is.
enum class Change { kUnchanged, kCutShort, kBytesFlipped, kRangeZeroed, kRangeFilled, kLengthened, kForeign };
// A change missing from this table is never applied, and its order decides which copy meets which
// change.
constexpr Change kChanges[] = {Change::kUnchanged,  Change::kCutShort,    Change::kBytesFlipped, Change::kRangeZeroed,
                               Change::kRangeFilled, Change::kLengthened, Change::kForeign};

Bytes Changed(const Bytes& original, Change change, std::mt19937& random) {
  // A bound of 0 returns early because bound - 1 would wrap around to the largest size_t.
  auto below = [&random](std::size_t bound) {
    return bound == 0 ? std::size_t{0} : std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
  };
  auto randomByte = [&random] { return static_cast<std::byte>(random() & 0xFF); };
  Bytes bytes = original;
  switch (change) {
    case Change::kUnchanged:
      break;
    case Change::kCutShort:
      // The new length is at most size - 1, so a copy that had bytes loses at least one and may
      // end up empty.
      bytes.resize(below(bytes.size()));
      break;
    case Change::kBytesFlipped:
      for (std::size_t n = 1 + below(16); n > 0 && !bytes.empty(); --n)
        bytes[below(bytes.size())] ^= randomByte() | std::byte{1};  // never xor with 0
      break;
    case Change::kRangeZeroed:
    case Change::kRangeFilled: {
      // The range is 4 to 63 bytes long and stops at the end of the file: start 990 and length 40
      // in 1000 bytes change only the last 10.
      const std::size_t start = below(bytes.size()), length = 4 + below(60);
      for (std::size_t i = start; i < bytes.size() && i < start + length; ++i)
        bytes[i] = change == Change::kRangeZeroed ? std::byte{0} : std::byte{0xFF};
      break;
    }
    case Change::kLengthened:
      for (std::size_t n = 1 + below(4096); n > 0; --n) bytes.push_back(randomByte());
      break;
    case Change::kForeign:
      // Anything from no bytes to twice the original's size, both included.
      bytes.resize(below(2 * original.size() + 1));
      for (std::byte& byte : bytes) byte = randomByte();
      break;
  }
  return bytes;
}

/// The file name of copy `index` of `original`: numbered so that every name is new, and
/// now and then with what makes names awkward to show or to pass on.
std::string CopyName(int index, const std::string& original) {
  // The longest int takes 11 characters, so with the space and the final zero 13 of the 16 are
  // used.
  char number[16];
  std::snprintf(number, sizeof number, "%05d ", index);
  std::string name = number + original;
  // The insertions below count from the front, so a "-" shifts them: index 38 meets both this rule
  // and the next, and position 6 is then before the space, not after it.
  if (index % 7 == 3) name = "-" + name;             // looks like an option
  if (index % 11 == 5) name.insert(6, "caf\xE9 ");   // Windows-1252, not UTF-8
  if (index % 13 == 8) name.insert(6, "\x01\x1B[7m"); // control characters
  if (index % 5 == 2) {                               // the extension in capitals
    for (std::size_t i = name.rfind('.') + 1; i < name.size(); ++i) name[i] = static_cast<char>(std::toupper(name[i]));
  }
  return name;
}

}  // namespace

FolderMakeup WriteLongRunFolder(const fs::path& folder, const fs::path& realData, int total) {
  fs::create_directories(folder);
  const std::vector<Original> originals = Originals(realData);
  std::mt19937 random(20261216);
  FolderMakeup makeup;
  for (int index = 0; index < total; ++index) {
    const Original& original = originals[static_cast<std::size_t>(index) % originals.size()];
    // Each original meets every change in turn, whatever the number of originals.
    const std::size_t round = static_cast<std::size_t>(index) / originals.size();
    const Change change = kChanges[(round + static_cast<std::size_t>(index)) % std::size(kChanges)];
    WriteWhole(folder / CopyName(index, original.name), Changed(original.bytes, change, random));
    // Damage is counted before origin, so a damaged real map is a changed file and not a real map.
    // Each file lands in exactly one tally.
    if (change == Change::kForeign) ++makeup.foreignFiles;
    else if (change != Change::kUnchanged) ++makeup.changedFiles;
    else if (original.real) ++makeup.realMaps;
    else ++makeup.generatedMaps;
  }
  return makeup;
}

}  // namespace tarvik::long_run
