// The folder watch: the index follows what the watch announces; the inotify watch
// announces what happens on the real disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "index_runs.h"

namespace tarvik::collection {
namespace {

namespace fs = std::filesystem;
using Kind = platform::FolderChange::Kind;

// Tests the two halves of folder watching apart and then together. In the first tests a memory
// disk is changed, the memory watch announces the change, and RunToEnd lets the index settle
// before its rows are compared; the disk has to change first, because the index reads it in answer
// to the announcement. The inotify tests change real files and wait until a Recorder has been told
// of them. The last test joins a CollectionIndex to the inotify watch.
TEST(WatchedCollection, FollowsWhatTheWatchAnnounces) {
  struct Step {
    const char* name;
    std::function<void(platform::MemoryFileSystem&)> onDisk;
    // What the watch says, which can be less than what happened on the disk. The third member of a
    // change is filled only for a rename, with the new path.
    std::vector<platform::FolderChange> announced;
    std::vector<std::string> paths;  ///< the rows afterwards
  };
  // The steps share one disk and one index, so each list of paths builds on the step before:
  // new.pud, added first, is renamed in the fourth step and drops out in the fifth, when its
  // extension becomes bak. A folder's change names only the folder, so the index has to find d.pud
  // below /maps/more and drop the row of c.pud below /maps/sub by itself.
  const Step steps[] = {
      {"a map added", [](auto& disk) { disk.AddFile("/maps/new.pud", test::Scenario(0x51)); },
       {{Kind::FileAdded, "/maps/new.pud", {}}}, {"/maps/a.pud", "/maps/b.pud", "/maps/new.pud", "/maps/sub/c.pud"}},
      {"another file added", [](auto& disk) { disk.AddFile("/maps/notes.txt"); },
       {{Kind::FileAdded, "/maps/notes.txt", {}}}, {"/maps/a.pud", "/maps/b.pud", "/maps/new.pud", "/maps/sub/c.pud"}},
      {"a map removed", [](auto& disk) { disk.Vanish("/maps/b.pud"); },
       {{Kind::FileRemoved, "/maps/b.pud", {}}}, {"/maps/a.pud", "/maps/new.pud", "/maps/sub/c.pud"}},
      {"a map renamed", [](auto& disk) { disk.MoveFile("/maps/new.pud", "/maps/renamed.PUD"); },
       {{Kind::FileRenamed, "/maps/new.pud", "/maps/renamed.PUD"}},
       {"/maps/a.pud", "/maps/renamed.PUD", "/maps/sub/c.pud"}},
      {"renamed to another kind", [](auto& disk) { disk.MoveFile("/maps/renamed.PUD", "/maps/renamed.bak"); },
       {{Kind::FileRenamed, "/maps/renamed.PUD", "/maps/renamed.bak"}}, {"/maps/a.pud", "/maps/sub/c.pud"}},
      {"a folder added", [](auto& disk) { disk.AddFile("/maps/more/d.pud", test::Scenario()); },
       {{Kind::FolderAdded, "/maps/more", {}}}, {"/maps/a.pud", "/maps/more/d.pud", "/maps/sub/c.pud"}},
      {"a folder removed", [](auto& disk) { disk.Vanish("/maps/sub/c.pud"); },
       {{Kind::FolderRemoved, "/maps/sub", {}}}, {"/maps/a.pud", "/maps/more/d.pud"}},
      {"changes lost", [](auto& disk) {
         // Two changes but a single Rescan of the root: the index must notice both the missing
         // a.pud and the new e.pud by walking again.
         disk.Vanish("/maps/a.pud");
         disk.AddFile("/maps/e.pud", test::Scenario());
       },
       {{Kind::Rescan, "/maps", {}}}, {"/maps/e.pud", "/maps/more/d.pud"}},
  };
  const test::TempDir cache;
  platform::MemoryFileSystem disk;
  for (const char* path : {"/maps/a.pud", "/maps/b.pud", "/maps/sub/c.pud"}) disk.AddFile(path, test::Scenario());
  auto options = test::MemoryOptions(disk, cache);
  auto watch = std::make_unique<platform::MemoryFolderWatch>();
  // Taken before the pointer is moved into the options. The move changes the owner, not the
  // object's address, so the reference stays good while the index keeps the watch.
  platform::MemoryFolderWatch& announcer = *watch;
  options.watch = std::move(watch);
  CollectionIndex index("/maps", std::move(options));
  index.Start();
  // Lets the first indexing end, so that the steps start from the three files' rows.
  test::RunToEnd(index);
  ASSERT_EQ(announcer.Root(), "/maps");
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.onDisk(disk);
    ASSERT_TRUE(announcer.Announce(step.announced));
    test::RunToEnd(index);
    std::vector<std::string> paths;
    for (const CollectionRow& row : index.Rows()) paths.push_back(row.path);
    // Sorted because the test makes no demand on the order of Rows().
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, step.paths);
  }
}

TEST(WatchedCollection, ARenamedMapKeepsItsRowAndAChangedOneIsReadAgain) {
  const test::TempDir cache;
  platform::MemoryFileSystem disk;
  disk.AddFile("/maps/a.pud", test::Scenario());
  auto options = test::MemoryOptions(disk, cache);
  auto watch = std::make_unique<platform::MemoryFolderWatch>();
  platform::MemoryFolderWatch& announcer = *watch;
  options.watch = std::move(watch);
  CollectionIndex index("/maps", std::move(options));
  index.Start();
  // The id is the row's identity in the checks below. at(0) throws if no row was added, which ends
  // the test instead of reading past the end.
  const RowId id = test::RunToEnd(index).added.at(0).id;

  disk.MoveFile("/maps/a.pud", "/maps/b.pud");
  announcer.Announce({{Kind::FileRenamed, "/maps/a.pud", "/maps/b.pud"}});
  IndexChanges changes = test::RunToEnd(index);
  // The rename has to arrive as a change of the known row, with the same id and a new display
  // name.
  ASSERT_EQ(changes.changed.size(), 1u);
  EXPECT_EQ(changes.changed[0].id, id);
  EXPECT_EQ(changes.changed[0].displayName, "b.pud");

  // Puts other content under the same path. The verdict can turn to CorruptedScenario only if the
  // index reads the file again, and the row must keep its id through that.
  disk.AddFile("/maps/b.pud", samples::ScenarioBuilder().Version(18).Build());
  announcer.Announce({{Kind::FileChanged, "/maps/b.pud", {}}});
  changes = test::RunToEnd(index);
  ASSERT_EQ(changes.changed.size(), 1u);
  EXPECT_EQ(changes.changed[0].id, id);
  EXPECT_EQ(changes.changed[0].verdict, TReadResult::CorruptedScenario);
}

/// Collects what an inotify watch reports.
class Recorder {
 public:
  // The returned function holds `this`, so the recorder has to outlive the watch that calls it.
  // The test below declares the recorder first, which destroys it last.
  platform::FolderWatch::Listener Listener() {
    return [this](std::vector<platform::FolderChange> changes) {
      const std::lock_guard lock(mutex_);
      for (auto& change : changes) changes_.push_back(std::move(change));
    };
  }
  /// Waits (at most five seconds) until a change of `kind` for `path` was reported.
  bool WaitFor(Kind kind, const std::string& path, const std::string& newPath = {}) {
    for (int i = 0; i < 5000; ++i) {
      {
        // Held only for the search and released before the sleep; otherwise the listener could
        // hardly get in to add the change being waited for.
        const std::lock_guard lock(mutex_);
        // Changes stay in the list once reported, so one that came before the call is found too,
        // and the order of reports is not checked. newPath must match as well: a rename is found
        // only when its new path is given.
        for (const auto& change : changes_)
          if (change.kind == kind && change.path == path && change.newPath == newPath) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

 private:
  // Guards changes_, which the listener fills while the test's thread searches it.
  std::mutex mutex_;
  std::vector<platform::FolderChange> changes_;
};

TEST(InotifyFolderWatch, ReportsFilesAndFoldersBelowTheRoot) {
  const test::TempDir folder;
  // Made before Start, so the write to sub/b.pud shows that folders already there are watched too.
  fs::create_directories(folder.Path() / "sub");
  const std::string root = folder.Path().string();
  Recorder recorder;
  const auto watch = platform::MakeInotifyFolderWatch();
  ASSERT_TRUE(watch->Start(root, recorder.Listener()));

  folder.Write("a.pud", test::Scenario());
  EXPECT_TRUE(recorder.WaitFor(Kind::FileAdded, root + "/a.pud"));
  EXPECT_TRUE(recorder.WaitFor(Kind::FileChanged, root + "/a.pud"));
  folder.Write("sub/b.pud", test::Scenario());
  EXPECT_TRUE(recorder.WaitFor(Kind::FileChanged, root + "/sub/b.pud"));
  fs::rename(folder.Path() / "a.pud", folder.Path() / "c.pud");
  // One change carries both paths; a removal and an addition reported apart would not satisfy
  // this.
  EXPECT_TRUE(recorder.WaitFor(Kind::FileRenamed, root + "/a.pud", root + "/c.pud"));
  fs::remove(folder.Path() / "c.pud");
  EXPECT_TRUE(recorder.WaitFor(Kind::FileRemoved, root + "/c.pud"));
  fs::create_directories(folder.Path() / "new");
  EXPECT_TRUE(recorder.WaitFor(Kind::FolderAdded, root + "/new"));
  // An inotify watch covers only the direct entries of one folder, so a new folder needs a watch
  // of its own. Without the pause the file could be written before that watch is in place.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the new folder is watched
  folder.Write("new/d.pud", test::Scenario());
  EXPECT_TRUE(recorder.WaitFor(Kind::FileChanged, root + "/new/d.pud"));
  fs::remove_all(folder.Path() / "sub");
  EXPECT_TRUE(recorder.WaitFor(Kind::FolderRemoved, root + "/sub"));
  watch->Stop();
  // A second Stop has to be harmless.
  watch->Stop();
}

TEST(InotifyFolderWatch, AFolderThatIsNoneCannotBeWatched) {
  const auto watch = platform::MakeInotifyFolderWatch();
  EXPECT_FALSE(watch->Start("/no/such/folder", [](std::vector<platform::FolderChange>) {}));
}

TEST(WatchedCollection, FollowsTheRealDisk) {
  const test::TempDir folder, cache;
  folder.Write("a.pud", test::Scenario());
  IndexOptions options;
  // fileSystem is left unset, so this index works on the real disk. The cache lies in another
  // temporary folder, so writing it causes no changes in the watched one.
  options.cacheFolder = cache.File("tarvik");
  options.thumbnailFolder = cache.File("thumbnails");
  options.watch = platform::MakeInotifyFolderWatch();
  CollectionIndex index(folder.Path().string(), std::move(options));
  index.Start();
  ASSERT_EQ(test::RunToEnd(index).added.size(), 1u);
  folder.Write("b.pud", test::Scenario());
  // RunToEnd would not do here: until the event has come through, the index can still call itself
  // finished with one row. The loop therefore waits for the second row itself.
  for (int i = 0; i < 5000 && index.Rows().size() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(index.Rows().size(), 2u);
}

}  // namespace
}  // namespace tarvik::collection
