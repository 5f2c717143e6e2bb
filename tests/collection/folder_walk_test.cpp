// The walk below a collection's folder: which files it finds, where it cannot read, and
// that a folder linked into itself is walked once.
#include <gtest/gtest.h>

#include <filesystem>

#include "collection/folder_walk.h"
#include "platform/memory_file_system.h"
#include "platform/posix_file_system.h"
#include "support/test_files.h"

namespace tarvik::collection {
namespace {

// Runs WalkFolder over small trees, in memory and once on the real disk, and compares what its
// listener hears with exact lists. Files and folders are collected in the order of the calls, so
// the expectations fix the order of the walk as well as its content: entries go by the bytes of
// their names, and a folder is walked at its own place among them. The other cases cover archives,
// unreadable folders, links and the cancel flag, which the walk reads while it runs.
struct WalkResult {
  std::vector<std::string> files;
  std::vector<std::string> unreadable;
};

// Both callbacks append to the local result by reference, so the lists are complete only because
// WalkFolder makes its calls before it returns. onArchive stays unset here, and the flag is never
// raised.
WalkResult Walk(platform::FileSystem& fileSystem, const std::string& root) {
  WalkResult result;
  std::atomic<bool> cancelled{false};
  WalkListener listener;
  listener.onFile = [&](const std::string& path, const auto&) { result.files.push_back(path); };
  listener.onUnreadableFolder = [&](const std::string& folder, const std::string&) {
    result.unreadable.push_back(folder);
  };
  WalkFolder(fileSystem, root, listener, cancelled);
  return result;
}

TEST(FolderWalk, ReportsArchivesOnlyWhenAskedAndWalksAFolderWithAnArchivesName) {
  platform::MemoryFileSystem fileSystem;
  // Three names look like archives but must not be reported: f.rar, g.gz, which is no tar, and
  // zip, which has no dot. pack.zip becomes a folder through the files put below it.
  for (const char* path : {"/m/a.zip", "/m/B.7Z", "/m/c.tar.gz", "/m/d.tgz", "/m/e.tar.zst", "/m/f.rar", "/m/g.gz",
                           "/m/zip", "/m/sub/h.TAR.XZ", "/m/pack.zip/i.pud", "/m/pack.zip/j.zip"})
    fileSystem.AddFile(path);
  std::vector<std::string> files, archives;
  WalkListener listener;
  listener.onFile = [&](const std::string& path, const auto&) { files.push_back(path); };
  std::atomic<bool> cancelled{false};
  WalkFolder(fileSystem, "/m", listener, cancelled);
  EXPECT_EQ(files, std::vector<std::string>{"/m/pack.zip/i.pud"}) << "without onArchive, archives are not met";
  files.clear();
  // The listener is used again with one callback more. The file list was cleared first because
  // onFile keeps appending to it.
  listener.onArchive = [&](const std::string& path) { archives.push_back(path); };
  WalkFolder(fileSystem, "/m", listener, cancelled);
  EXPECT_EQ(files, std::vector<std::string>{"/m/pack.zip/i.pud"});
  EXPECT_EQ(archives, (std::vector<std::string>{"/m/B.7Z", "/m/a.zip", "/m/c.tar.gz", "/m/d.tgz", "/m/e.tar.zst",
                                                "/m/pack.zip/j.zip", "/m/sub/h.TAR.XZ"}));
}

TEST(FolderWalk, FindsMapsAndSavesOfAnyCaseAndKeepsNamesAsBytes) {
  platform::MemoryFileSystem fileSystem;
  // The last extension decides: e.pud.bak is left out, and so is pud without a dot, while .pud
  // counts although nothing stands before its extension. The bytes ff fe are not valid UTF-8 and
  // must come back unchanged.
  for (const char* path : {"/m/a.pud", "/m/B.PUD", "/m/c.Sav", "/m/d.txt", "/m/e.pud.bak", "/m/pud",
                           "/m/sub/f.pud", "/m/sub/deeper/g.SAV", "/m/\xff\xfe.pud", "/m/.pud"})
    fileSystem.AddFile(path);
  fileSystem.AddDirectory("/m/empty");
  fileSystem.AddDirectory("/m/folder.pud");  // a folder with a map's name is walked, not taken
  fileSystem.AddFile("/m/folder.pud/h.pud");
  const WalkResult walk = Walk(fileSystem, "/m");
  // Upper case sorts before lower case, so B.PUD (0x42) precedes a.pud (0x61), and the name
  // starting with 0xff comes last.
  EXPECT_EQ(walk.files, (std::vector<std::string>{"/m/.pud", "/m/B.PUD", "/m/a.pud", "/m/c.Sav",
                                                  "/m/folder.pud/h.pud", "/m/sub/deeper/g.SAV", "/m/sub/f.pud",
                                                  "/m/\xff\xfe.pud"}));
  EXPECT_TRUE(walk.unreadable.empty());
}

TEST(FolderWalk, ReportsUnreadableFoldersAndWalksTheRest) {
  struct Case {
    const char* name;
    std::vector<std::string> unreadable;
    std::vector<std::string> files;
    std::vector<std::string> problems;
  };
  // An unreadable folder is reported once and costs only what lies below it. With /m/open/inner
  // locked, /m/open/b.pud is still found and only d.pud is lost; with the root locked no file is
  // left.
  const Case cases[] = {
      {"a subfolder", {"/m/locked"}, {"/m/a.pud", "/m/open/b.pud", "/m/open/inner/d.pud"}, {"/m/locked"}},
      {"the root itself", {"/m"}, {}, {"/m"}},
      {"a folder deep down", {"/m/open/inner"}, {"/m/a.pud", "/m/locked/c.pud", "/m/open/b.pud"},
       {"/m/open/inner"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::MemoryFileSystem fileSystem;
    for (const char* path : {"/m/a.pud", "/m/open/b.pud", "/m/locked/c.pud", "/m/open/inner/d.pud"})
      fileSystem.AddFile(path);
    for (const std::string& folder : c.unreadable) fileSystem.MakeUnreadable(folder);
    const WalkResult walk = Walk(fileSystem, "/m");
    EXPECT_EQ(walk.files, c.files);
    EXPECT_EQ(walk.unreadable, c.problems);
  }
}

TEST(FolderWalk, FollowsLinksButNeverRoundALoop) {
  // Needs real symbolic links, hence a temporary folder and the POSIX file system.
  const test::TempDir folder;
  namespace fs = std::filesystem;
  fs::create_directories(folder.Path() / "maps" / "inner");
  fs::create_directories(folder.Path() / "elsewhere");
  folder.Write("maps/a.pud", {});
  folder.Write("maps/inner/b.pud", {});
  folder.Write("elsewhere/c.pud", {});
  // Followed blindly, this link would give inner/back/a.pud, inner/back/inner/b.pud and so on
  // without end.
  fs::create_directory_symlink(folder.Path() / "maps", folder.Path() / "maps" / "inner" / "back");  // a loop
  fs::create_directory_symlink(folder.Path() / "elsewhere", folder.Path() / "maps" / "linked");
  platform::PosixFileSystem fileSystem(platform::ShareModes::kIgnored);
  const std::string root = folder.File("maps");
  const WalkResult walk = Walk(fileSystem, root);
  // A file behind a link is reported under the path through the link, linked/c.pud, not under the
  // folder the link points to.
  EXPECT_EQ(walk.files, (std::vector<std::string>{root + "/a.pud", root + "/inner/b.pud", root + "/linked/c.pud"}));
}

TEST(FolderWalk, StopsWhenCancelled) {
  platform::MemoryFileSystem fileSystem;
  for (int i = 0; i < 50; ++i) fileSystem.AddFile("/m/" + std::to_string(i) + ".pud");
  std::atomic<bool> cancelled{false};
  int found = 0;
  WalkListener listener;
  // The flag is assigned anew at each file and is true only at the fifth. If the walk took a sixth
  // file, the flag would fall back to false and the count would run on past 5.
  listener.onFile = [&](const std::string&, const auto&) { cancelled = ++found == 5; };
  WalkFolder(fileSystem, "/m", listener, cancelled);
  EXPECT_EQ(found, 5);
}

}  // namespace
}  // namespace tarvik::collection
