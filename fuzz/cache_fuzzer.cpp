// libFuzzer target: arbitrary bytes as the collection's cache database. The bytes are
// written as collection.sqlite3 in a private XDG cache folder, then the collection index
// opens it and loads the rows of a small in-memory folder (cache_fuzz_folder.h).
//
// Besides crashes, leaks and sanitizer reports it stops on a cache that changes what the
// folder is, in that opening or the next: a file missing, a row twice, a row of a file
// that is not there, an index that never finishes (libFuzzer's -timeout). A damaged cache is rebuilt or bypassed; a
// cache whose damage SQLite cannot see may change the texts of rows, never which rows.
#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>

#include "cache_fuzz_folder.h"
#include "collection/collection_index.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "tarvik_cache_fuzz: %s\n", what.c_str());
  std::abort();
}

/// $XDG_CACHE_HOME for this process: a folder of its own below the temporary folder.
std::string& CacheHome() {
  static std::string home;
  return home;
}

/// Makes the folder and points XDG_CACHE_HOME at it, once.
bool MakeCacheHome() {
  // In memory where the system has such a folder: SQLite syncs every commit, which on a
  // disk costs ten times the rest of an execution.
  const char* temporary = std::getenv("TMPDIR");
  std::error_code ignored;
  const std::string base = fs::is_directory("/dev/shm", ignored) ? "/dev/shm"
                           : temporary && *temporary           ? temporary
                                                               : "/tmp";
  std::string pattern = base + "/tarvik-cache-fuzz-XXXXXX";
  if (!::mkdtemp(pattern.data())) Fail("cannot make a temporary folder");
  CacheHome() = pattern;
  ::setenv("XDG_CACHE_HOME", pattern.c_str(), 1);
  // The folder goes when the fuzzer ends, however it ends but a crash.
  std::atexit([] { std::error_code ignored; fs::remove_all(CacheHome(), ignored); });
  return true;
}

/// One opening of the folder's index over the cache there is: its rows checked.
void OpenAndCheck(tarvik::platform::MemoryFileSystem& fileSystem, const fs::path& folder, const char* which) {
  using namespace tarvik;
  collection::IndexOptions options;
  options.fileSystem = &fileSystem;
  options.thumbnailFolder = (fs::path(CacheHome()) / "thumbnails").string();
  options.threads = 1;
  // Made before the index, so that they outlive its threads.
  std::mutex mutex;
  std::condition_variable told;
  bool waiting = false;
  collection::CollectionIndex index(fuzz::kCacheFuzzRoot, std::move(options));
  if (index.CachePath() != (folder / "collection.sqlite3").string()) Fail("the cache is not where XDG says");

  index.SetChangesReady([&] {
    const std::lock_guard lock(mutex);
    waiting = true;
    told.notify_one();
  });
  index.Start();
  std::set<collection::RowId> ids;
  for (;;) {
    {
      std::unique_lock lock(mutex);
      // Told, or a look now and then all the same: an index that never tells is caught by
      // libFuzzer's timeout, one that tells late is no finding.
      told.wait_for(lock, std::chrono::milliseconds(20), [&] { return waiting; });
      waiting = false;
    }
    const collection::IndexChanges changes = index.TakeChanges();
    for (const collection::CollectionRow& row : changes.added)
      if (row.id == 0 || !ids.insert(row.id).second) Fail(std::string(which) + ": a row id given twice");
    if (changes.progress.finished) break;
  }

  std::set<std::string> paths;
  for (const collection::CollectionRow& row : index.Rows()) {
    if (!paths.insert(row.path).second) Fail(std::string(which) + ": a row twice: " + row.path);
    if (row.InArchive() != row.path.starts_with("/maps/pack.zip!/"))
      Fail(std::string(which) + ": a member not of its archive: " + row.path);
  }
  if (paths != fuzz::CacheFuzzFolderRows()) {
    std::string rows;
    for (const std::string& path : paths) rows += "\n  " + path;
    Fail(std::string(which) + ": the rows are not the folder's:" + rows);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool made = MakeCacheHome();
  (void)made;
  const fs::path folder = fs::path(CacheHome()) / "tarvik";
  std::error_code ignored;
  fs::remove_all(folder, ignored);  // the journal and the thumbnails of the last input too
  fs::create_directories(folder);
  {
    std::ofstream database(folder / "collection.sqlite3", std::ios::binary);
    database.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  tarvik::platform::MemoryFileSystem fileSystem;
  tarvik::fuzz::FillCacheFuzzFolder(fileSystem);
  OpenAndCheck(fileSystem, folder, "the opening over the input");
  // What the first opening left behind (rebuilt, mended, or the input as it was) serves the
  // next one just as well.
  OpenAndCheck(fileSystem, folder, "the opening after it");
  return 0;
}
