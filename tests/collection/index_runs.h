#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "collection/collection_index.h"
#include "platform/memory_file_system.h"
#include "platform/memory_folder_watch.h"
#include "samples/map_builder.h"
#include "support/test_files.h"

namespace tarvik::test {

/// Waits until `index` says it is finished (at most ten seconds) and gathers every batch
/// of changes taken meanwhile into one.
inline collection::IndexChanges RunToEnd(collection::CollectionIndex& index) {
  collection::IndexChanges all;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    collection::IndexChanges changes = index.TakeChanges();
    all.added.insert(all.added.end(), changes.added.begin(), changes.added.end());
    all.changed.insert(all.changed.end(), changes.changed.begin(), changes.changed.end());
    all.removed.insert(all.removed.end(), changes.removed.begin(), changes.removed.end());
    all.messages.insert(all.messages.end(), changes.messages.begin(), changes.messages.end());
    all.thumbnails.insert(all.thumbnails.end(), changes.thumbnails.begin(), changes.thumbnails.end());
    all.progress = changes.progress;
    if (changes.progress.finished && changes.progress.thumbnailsWaiting == 0 && changes.Empty()) return all;
    if (std::chrono::steady_clock::now() > deadline) return all;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

/// The options of an index over a memory file system, its cache and thumbnails in `cache`.
inline collection::IndexOptions MemoryOptions(platform::MemoryFileSystem& fileSystem, const TempDir& cache,
                                              bool useCache = true) {
  collection::IndexOptions options;
  options.fileSystem = &fileSystem;
  options.cacheFolder = cache.File("tarvik");
  options.thumbnailFolder = cache.File("thumbnails");
  options.useCache = useCache;
  options.threads = 2;
  return options;
}

/// A valid scenario whose tiles are all `tile`, with one person player and one gold mine
/// when `withUnits`.
inline std::vector<std::byte> Scenario(std::uint16_t tile = 0x50, bool withUnits = true,
                                       const std::string& description = "Sample") {
  samples::ScenarioBuilder builder(32, 0);
  builder.FillTiles(tile).Description(description).Owner(0, 5).Owner(1, 4);
  if (withUnits) builder.AddUnit(3, 3, 92, 15, 100).AddUnit(10, 10, 2, 0).AddUnit(20, 20, 2, 1);
  return builder.Build();
}

}  // namespace tarvik::test
