// The groups of duplicates at each level over the planted files, identified without their
// bytes digests and hashed only where they can be duplicates, as tarvik-info does.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>

#include "examine/duplicate_groups.h"
#include "platform/forwarding_file_system.h"
#include "platform/memory_file_system.h"
#include "platform/read_error.h"
#include "support/planted_duplicates.h"

namespace tarvik::examine {
namespace {

using Group = std::pair<Sameness, std::set<std::string>>;

struct LevelCase {
  const char* name;
  Sameness weakest;
  std::set<Group> groups;
  std::set<std::string> hashed;  ///< the files whose bytes were read again and hashed
};

const std::set<std::string> kCastles = {"castle.pud", "castle (copy).pud", "castle saved again.pud",
                                        "CASTLE-EN.PUD", "castle reordered.pud", "castle padded.pud"};
const std::set<std::string> kVariants = {"castle one unit moved.pud", "castle other gold.pud"};
const std::set<std::string> kOthers = {"valley.pud", "more/Valley.PUD", "siege.sav", "more/siege backup.sav",
                                       "broken.pud", "broken again.pud", "notes.pud", "notes again.pud"};
// Of the same size as siege.sav, without a map, other bytes: the quick key of its bytes
// tells it from siege.sav, so it is never hashed.
const std::string kOtherBytesOfOneSize = "siege renamed.sav";

std::set<std::string> Joined(std::set<std::string> a, const std::set<std::string>& b) {
  a.insert(b.begin(), b.end());
  return a;
}

const std::set<Group> kByteGroups = {{Sameness::Bytes, {"valley.pud", "more/Valley.PUD"}},
                                     {Sameness::Bytes, {"siege.sav", "more/siege backup.sav"}},
                                     {Sameness::Bytes, {"broken.pud", "broken again.pud"}},
                                     {Sameness::Bytes, {"notes.pud", "notes again.pud"}}};

std::set<Group> With(std::set<Group> groups, const Group& group) {
  groups.insert(group);
  return groups;
}

class FindDuplicatesTest : public testing::TestWithParam<LevelCase> {};

TEST_P(FindDuplicatesTest, GroupsThePlantedFilesAndHashesOnlyPossibleDuplicates) {
  const LevelCase& c = GetParam();
  platform::MemoryFileSystem fileSystem;
  fileSystem.AddDirectory("more");
  std::vector<IdentifiedFile> files;
  for (const test::PlantedFile& planted : test::PlantedDuplicates()) {
    fileSystem.AddFile(planted.name, planted.bytes);
    files.push_back({planted.name, IdentifyMap(planted.bytes, Hashing::QuickKeys)});
  }
  std::set<std::string> hashed;
  for (const std::size_t i : FilesToHash(files, c.weakest)) hashed.insert(files[i].path);
  EXPECT_EQ(hashed, c.hashed);
  EXPECT_FALSE(hashed.contains(kOtherBytesOfOneSize));

  std::vector<std::pair<std::string, std::string>> unreadable;
  HashWhereNeeded(files, c.weakest, ReadingOnEveryCore::Through(fileSystem), unreadable);
  EXPECT_TRUE(unreadable.empty());
  std::set<Group> found;
  for (const DuplicateGroup& group : FindDuplicates(files, c.weakest)) {
    std::set<std::string> names;
    for (const std::size_t i : group.files) names.insert(files[i].path);
    found.insert({group.sameness, names});
  }
  EXPECT_EQ(found, c.groups);
}

// As the readers do it: a file whose quick key meets one recorded before is identified in
// full while it is read, and only the first file of each such key is read again. The
// groups are the same as when every file is read again.
TEST_P(FindDuplicatesTest, FilesHashedWhileReadAreNotReadAgain) {
  const LevelCase& c = GetParam();
  platform::MemoryFileSystem fileSystem;
  fileSystem.AddDirectory("more");
  std::vector<IdentifiedFile> files, allReadAgain;
  std::vector<std::optional<MapIdentity>> inFull;
  QuickKeysSeen keysSeen(c.weakest);
  for (const test::PlantedFile& planted : test::PlantedDuplicates()) {
    fileSystem.AddFile(planted.name, planted.bytes);
    const MapIdentity quickKeys = IdentifyMap(planted.bytes, Hashing::QuickKeys);
    files.push_back({planted.name, quickKeys});
    inFull.push_back(keysSeen.Record(quickKeys) ? std::optional(IdentifyMap(planted.bytes)) : std::nullopt);
  }
  allReadAgain = files;
  std::size_t firstsOfKeys = 0;
  for (const std::size_t i : FilesToHash(files, c.weakest)) firstsOfKeys += !inFull[i];

  std::vector<std::pair<std::string, std::string>> unreadable;
  const std::size_t opensBefore = fileSystem.OpensForReading();
  HashWhereNeeded(files, c.weakest, ReadingOnEveryCore::Through(fileSystem), unreadable, inFull);
  EXPECT_EQ(fileSystem.OpensForReading() - opensBefore, firstsOfKeys);
  EXPECT_LT(firstsOfKeys, c.hashed.size());
  HashWhereNeeded(allReadAgain, c.weakest, ReadingOnEveryCore::Through(fileSystem), unreadable);
  EXPECT_TRUE(unreadable.empty());
  std::vector<std::pair<Sameness, std::vector<std::size_t>>> groups, groupsReadAgain;
  for (const DuplicateGroup& group : FindDuplicates(files, c.weakest)) groups.emplace_back(group.sameness, group.files);
  for (const DuplicateGroup& group : FindDuplicates(allReadAgain, c.weakest))
    groupsReadAgain.emplace_back(group.sameness, group.files);
  EXPECT_EQ(groups, groupsReadAgain);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, FindDuplicatesTest,
    testing::Values(
        LevelCase{"SameMap", Sameness::Map, With(kByteGroups, {Sameness::Map, kCastles}), Joined(kCastles, kOthers)},
        // The castle with a unit moved and the one with other gold share the castles' terrain;
        // the one with a tile changed does not.
        LevelCase{"SameTerrain", Sameness::Terrain, With(kByteGroups, {Sameness::Terrain, Joined(kCastles, kVariants)}),
                  Joined(Joined(kCastles, kVariants), kOthers)}),
    [](const auto& info) { return info.param.name; });

TEST(FindDuplicates, AGroupOfOneMapStaysAMapGroupAtTheTerrainLevel) {
  const std::vector<test::PlantedFile> planted = test::PlantedDuplicates();
  std::vector<IdentifiedFile> files;
  for (const test::PlantedFile& file : planted)
    if (file.group == "castle") files.push_back({file.name, IdentifyMap(file.bytes)});
  const std::vector<DuplicateGroup> groups = FindDuplicates(files, Sameness::Terrain);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].sameness, Sameness::Map);
}

TEST(HashWhereNeeded, AFileThatCannotBeReadAgainIsTakenOutWithItsReason) {
  const std::vector<std::byte> castle = test::PlantedDuplicates().front().bytes;
  platform::MemoryFileSystem fileSystem;
  fileSystem.AddFile("a.pud", castle);
  std::vector<IdentifiedFile> files = {{"a.pud", IdentifyMap(castle, Hashing::QuickKeys)},
                                       {"gone.pud", IdentifyMap(castle, Hashing::QuickKeys)}};
  std::vector<std::pair<std::string, std::string>> unreadable;
  HashWhereNeeded(files, Sameness::Map, ReadingOnEveryCore::Through(fileSystem), unreadable);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].path, "a.pud");
  EXPECT_EQ(files[0].identity.bytes, Sha256Of(castle));
  ASSERT_EQ(unreadable.size(), 1u);
  EXPECT_EQ(unreadable[0].first, "gone.pud");
  EXPECT_FALSE(unreadable[0].second.empty());
}

/// The device fails under one path while it is opened (as under an archive's member).
class FailingOpens final : public platform::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  using FileSystem::OpenForReading;
  std::unique_ptr<platform::ReadableFile> OpenForReading(const std::string& path, std::string& whyNot) override {
    if (path == "failing.pud") throw platform::ReadError("Input/output error");
    return inner_.OpenForReading(path, whyNot);
  }
};

// Read again on two threads, each through a file system of its own: a file whose device
// fails while it opens is taken out with its reason, and the rest are identified.
TEST(HashWhereNeeded, ADeviceThatFailsOnOpenOnAWorkerIsAReasonNotACrash) {
  const std::vector<std::byte> castle = test::PlantedDuplicates().front().bytes;
  platform::MemoryFileSystem memory;
  for (const char* path : {"a.pud", "b.pud", "c.pud"}) memory.AddFile(path, castle);
  std::vector<IdentifiedFile> files;
  for (const char* path : {"a.pud", "failing.pud", "b.pud", "c.pud"})
    files.push_back({path, IdentifyMap(castle, Hashing::QuickKeys)});
  std::vector<std::pair<std::string, std::string>> unreadable;
  HashWhereNeeded(files, Sameness::Map, {[&memory] { return std::make_unique<FailingOpens>(memory); }, {}, 2},
                  unreadable);
  ASSERT_EQ(files.size(), 3u);
  for (const IdentifiedFile& file : files) EXPECT_EQ(file.identity.bytes, Sha256Of(castle)) << file.path;
  ASSERT_EQ(unreadable.size(), 1u);
  EXPECT_EQ(unreadable[0], (std::pair<std::string, std::string>{"failing.pud", "Input/output error"}));
}

}  // namespace
}  // namespace tarvik::examine
