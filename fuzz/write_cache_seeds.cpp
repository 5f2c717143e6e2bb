// tarvik_fuzz_cache_seeds DIR: writes the starting corpus of the cache fuzzer into DIR: the
// cache database the index itself writes for the fuzzer's folder (every row of it, the
// archive among them), and damaged ones: cut, header and page bytes changed, an older
// version, a schema of someone else's making.
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "cache_fuzz_folder.h"
#include "collection/collection_index.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector, which the size check in main turns into an
// error.
std::vector<char> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Write(const fs::path& path, const std::vector<char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::fprintf(stderr, "tarvik_fuzz_cache_seeds: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

/// A copy of the database at `from` changed by `sql`, as `to`.
bool WriteChanged(const fs::path& from, const fs::path& to, const char* sql) {
  // Working on a copy leaves the source intact for the next variant, and overwriting lets the
  // corpus be written again into the same folder.
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  sqlite3* database = nullptr;
  const bool changed = sqlite3_open(to.c_str(), &database) == SQLITE_OK &&
                       sqlite3_exec(database, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  // SQLite can hand out a handle even when opening fails, so it is closed on either outcome;
  // closing a null handle does nothing.
  sqlite3_close(database);
  if (!changed) std::fprintf(stderr, "tarvik_fuzz_cache_seeds: cannot change %s\n", to.c_str());
  return changed;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tarvik;
  if (argc != 2) {
    std::fprintf(stderr, "usage: tarvik_fuzz_cache_seeds DIR\n");
    return 2;
  }
  const fs::path dir(argv[1]);
  fs::create_directories(dir);
  const fs::path scratch = dir / "scratch";
  // Removes what a run that returned early left behind, so the index starts without an older
  // database.
  fs::remove_all(scratch);

  platform::MemoryFileSystem fileSystem;
  fuzz::FillCacheFuzzFolder(fileSystem);
  {
    // The index lives only in this block, so it is destroyed before its database file is read
    // below.
    collection::IndexOptions options;
    options.fileSystem = &fileSystem;
    options.cacheFolder = scratch.string();
    options.thumbnailFolder = (scratch / "thumbnails").string();
    options.threads = 1;
    collection::CollectionIndex index(fuzz::kCacheFuzzRoot, std::move(options));
    index.Start();
    // Waits for at most 10,000 sleeps of a millisecond. Running out of time is not reported here;
    // the row count that follows decides whether the scan was good enough.
    for (int i = 0; i < 10'000 && !index.Progress().finished; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (index.Rows().size() != fuzz::CacheFuzzFolderRows().size()) {
      std::fprintf(stderr, "tarvik_fuzz_cache_seeds: the folder gave %zu rows\n", index.Rows().size());
      return 1;
    }
  }
  const fs::path valid = scratch / "collection.sqlite3";
  const std::vector<char> bytes = ReadAll(valid);
  // The damage below relies on this minimum: it puts offset 4096 inside the file and keeps the
  // subtraction of 600 from wrapping.
  if (bytes.size() < 2 * 4096) {
    std::fprintf(stderr, "tarvik_fuzz_cache_seeds: no cache written\n");
    return 1;
  }
  // Works on a fresh copy, so each seed carries one kind of damage. XOR with a nonzero value
  // changes every byte it touches, and a range past the end is cut off there.
  const auto flipped = [&](std::size_t at, std::size_t count) {
    std::vector<char> copy = bytes;
    for (std::size_t i = at; i < at + count && i < copy.size(); ++i) copy[i] = static_cast<char>(copy[i] ^ 0x5A);
    return copy;
  };
  // The &= does not short-circuit, so after one failed write the others are still tried and only
  // the exit code tells.
  bool written = Write(dir / "valid.sqlite3", bytes);
  written &= Write(dir / "cut.sqlite3", std::vector<char>(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2)));
  written &= Write(dir / "header.sqlite3", flipped(16, 8));
  written &= Write(dir / "page-two.sqlite3", flipped(4096, 16));
  // Counted back from the end, so the place moves with the file's size: at 8192 bytes, it changes
  // 7592 to 7655.
  written &= Write(dir / "rows.sqlite3", flipped(bytes.size() - 600, 64));
  // These variants are changed through SQL, not byte by byte, so they stay well-formed databases
  // and differ in version, schema or content.
  written &= WriteChanged(valid, dir / "older.sqlite3", "PRAGMA user_version = 1");
  written &= WriteChanged(valid, dir / "trigger.sqlite3",
                          "CREATE TRIGGER t AFTER INSERT ON files BEGIN DELETE FROM archives; END");
  written &= WriteChanged(valid, dir / "no-archives.sqlite3", "DELETE FROM archives");
  // The scratch folder lies inside the corpus folder, so it has to go before the corpus is used.
  fs::remove_all(scratch);
  return written ? 0 : 1;
}
