/*
 * Builds a small in-memory folder of maps, a saved game, a text file and an archive, and lists by
 * hand the row paths expected from it, so a change to one function needs the matching change in
 * the other.
 */
#include "cache_fuzz_folder.h"

#include "samples/archive_builder.h"
#include "samples/map_builder.h"

namespace tarvik::fuzz {

void FillCacheFuzzFolder(platform::MemoryFileSystem& fileSystem) {
  samples::ScenarioBuilder forest(32, 0);
  forest.FillTiles(0x50).Description("Forest").Owner(0, 5).Owner(1, 4).AddUnit(3, 3, 92, 15, 100).AddUnit(9, 9, 2, 0);
  const std::vector<std::byte> map = forest.Build();
  fileSystem.AddFile("/maps/forest.pud", map);
  fileSystem.AddFile("/maps/forest copy.pud", map);
  fileSystem.AddFile("/maps/sub/damaged.pud", samples::ScenarioBuilder().Version(18).Build());
  fileSystem.AddFile("/maps/sub/game.sav", samples::SavegameBuilder(32, 1).Owner(0, 0).Build());
  // Has no path in CacheFuzzFolderRows, so an index that made a row of it would fail the
  // comparison.
  fileSystem.AddFile("/maps/notes.txt", std::vector<std::byte>(20, std::byte{'n'}));
  fileSystem.AddFile("/maps/pack.zip",
                     samples::BuildArchive(samples::ArchiveFormat::ZipStored,
                                           {samples::FileEntry("in/forest.pud", map),
                                            samples::FileEntry("swamp.pud", samples::ScenarioBuilder(32, 3).Build())}));
}

std::set<std::string> CacheFuzzFolderRows() {
  // The damaged map still counts as a row, while pack.zip appears only through its two members.
  return {"/maps/forest.pud", "/maps/forest copy.pud", "/maps/sub/damaged.pud", "/maps/sub/game.sav",
          "/maps/pack.zip!/in/forest.pud", "/maps/pack.zip!/swamp.pud"};
}

}  // namespace tarvik::fuzz
