// The folder listing of the real file system: what the kernel gives, byte for byte, and
// what each entry is.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/posix_file_system.h"
#include "support/test_files.h"

namespace tarvik::platform {
namespace {

// Fills a temporary folder with a file, a directory, two links and a FIFO, lists it through the
// real file system and checks the names and kinds that come back. A second test lists a path that
// does not exist.
class PosixListingTest : public testing::Test {
 protected:
  test::TempDir dir_;
  PosixFileSystem fs_;
};

TEST_F(PosixListingTest, KeepsRawNamesAndTellsFilesFromFolders) {
  const std::string latin1Name = "caf\xE9.pud";  // not UTF-8
  dir_.Write(latin1Name, {std::byte{1}});
  std::filesystem::create_directory(dir_.Path() / "maps");
  std::filesystem::create_symlink(dir_.Path() / "maps", dir_.Path() / "link to maps");
  std::filesystem::create_symlink(dir_.Path() / "missing", dir_.Path() / "dangling");
  ASSERT_EQ(::mkfifo(dir_.File("pipe.pud").c_str(), 0600), 0);

  std::vector<DirectoryEntry> entries = fs_.ListDirectory(dir_.Path().string());
  // The kernel promises no order, so the entries are sorted by name first; "caf" comes before
  // "dangling", which puts the Latin-1 name at index 0.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.Name < b.Name; });
  // Five entries were made, so "." and ".." must not be listed.
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0].Name, latin1Name);
  EXPECT_EQ(entries[0].Kind, EntryKind::File);
  const auto kindOf = [&](const std::string& name) {
    return std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.Name == name; })->Kind;
  };
  EXPECT_EQ(kindOf("maps"), EntryKind::Directory);
  EXPECT_EQ(kindOf("link to maps"), EntryKind::Directory);
  // Links are judged by what they lead to: this one leads nowhere, so it is neither file nor
  // folder.
  EXPECT_EQ(kindOf("dangling"), EntryKind::Other);
  EXPECT_EQ(kindOf("pipe.pud"), EntryKind::Other);
}

TEST_F(PosixListingTest, AFolderThatCannotBeReadHasNoEntries) {
  EXPECT_TRUE(fs_.ListDirectory("/no/such/folder").empty());
}

}  // namespace
}  // namespace tarvik::platform
