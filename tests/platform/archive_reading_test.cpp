// Archives read as folders: members listed and opened from memory, and every kind of bad
// archive or member giving its reason while the rest reads on. The archives are written in
// memory by libarchive and read from the in-memory file system.
#include "platform/archive_file_system.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <algorithm>
#include <functional>

#include "platform/memory_file_system.h"
#include "platform/read_error.h"
#include "platform/zip_directory.h"
#include "samples/archive_builder.h"
#include "support/test_files.h"

namespace tarvik::platform {
namespace {

using samples::ArchiveEntry;
using samples::ArchiveFormat;
using samples::BuildArchive;
using testing::HasSubstr;
using testing::StartsWith;

constexpr std::size_t kLimit = 383294;  // the largest user file the reader takes

ArchiveEntry File(std::string name, std::vector<std::byte> bytes) { return samples::FileEntry(std::move(name), std::move(bytes)); }
ArchiveEntry Folder(std::string name) { return samples::FolderEntry(std::move(name)); }

/// What opening one path gave: the bytes, or the reason.
struct Opened {
  std::vector<std::byte> bytes;
  // Stays -1 when the opening failed, which keeps a failure apart from an empty member of size 0.
  std::int64_t size = -1;
  std::string whyNot;
};

// Archives are put into the in-memory file system and read back through the archive layer on top
// of it. Open and Names go through the same `archives_`, so what one call leaves open or
// remembered is there for the next.
class ArchiveReadingTest : public testing::Test {
 protected:
  void Add(const std::string& path, std::vector<std::byte> bytes) { memory_.AddFile(path, std::move(bytes)); }

  Opened Open(const std::string& path) {
    Opened opened;
    auto file = archives_.OpenForReading(path, opened.whyNot);
    if (!file) return opened;
    opened.size = file->Size();
    // The buffer is capped at one byte past the limit, so a member that declares 16 MiB does not
    // make the test allocate that much, while one that delivers too many bytes still shows.
    opened.bytes.resize(static_cast<std::size_t>(std::min<std::int64_t>(file->Size(), kLimit + 1)));
    // ReadAt runs before this resize and returns how many bytes it delivered; the buffer is then
    // trimmed to that count, which may be 0 even when Size() is large.
    opened.bytes.resize(file->ReadAt(0, opened.bytes));
    return opened;
  }

  std::vector<std::string> Names(const std::string& archive) {
    std::vector<std::string> names;
    for (const ArchiveMember& member : archives_.List(archive).members) names.push_back(member.name);
    return names;
  }

  // Declared before `archives_`, which is built on it and may still hold an archive open: members
  // are destroyed in reverse order, so the reader goes first.
  MemoryFileSystem memory_;
  ArchiveFileSystem archives_{memory_, kLimit};
};

// In "/a!/b.ZIP!/c.pud" the first "!/" follows "/a", which is no archive name, so the split comes
// at the second. For an archive within an archive the outer one is split off, and the rest stays
// whole as the member. Joining the two parts must give the path back.
TEST(MemberPathTest, SplitsAtTheFirstSeparatorAfterAnArchiveName) {
  const struct {
    std::string path, archive, member;
  } cases[] = {
      {"maps.zip!/war/forest.pud", "maps.zip", "war/forest.pud"},
      {"/a!/b.ZIP!/c.pud", "/a!/b.ZIP", "c.pud"},
      {"x.tar.gz!/y.sav", "x.tar.gz", "y.sav"},
      {"x.tgz!/a.zip!/y.pud", "x.tgz", "a.zip!/y.pud"},
      {"x.7z!/", "x.7z", ""},
  };
  for (const auto& c : cases) {
    const auto split = SplitMemberPath(c.path);
    ASSERT_TRUE(split) << c.path;
    EXPECT_EQ(split->archive, c.archive) << c.path;
    EXPECT_EQ(split->member, c.member) << c.path;
    EXPECT_EQ(JoinMemberPath(split->archive, split->member), c.path);
  }
  // Each of these lacks one thing: an archive name before the "!/", the "!" or the "/".
  for (const char* plain : {"maps/forest.pud", "notes.txt!/a.pud", "a.zip/b.pud", "a.zip!b.pud"})
    EXPECT_FALSE(SplitMemberPath(plain)) << plain;
  for (const char* name : {"a.zip", "A.ZIP", "b.7z", "c.tar", "d.Tar.Gz", "e.tgz", "f.tar.bz2", "g.txz", "h.tar.zst"})
    EXPECT_TRUE(IsArchiveName(name)) << name;
  // The ending alone counts, and it needs its dot. A bare .gz is a single compressed file, not a
  // folder of members, unlike .tar.gz.
  for (const char* name : {"a.zip.pud", "b.gz", "c.rar", "zip", "d.iso"}) EXPECT_FALSE(IsArchiveName(name)) << name;
}

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class EveryFormatTest : public ArchiveReadingTest, public testing::WithParamInterface<ArchiveFormat> {};

TEST_P(EveryFormatTest, MembersAreListedInOrderAndOpenFromMemoryInAnyOrder) {
  // `saved` has exactly kLimit bytes, the largest member that must still come through whole.
  const auto forest = test::Noise(20'000, 3), winter = test::Noise(50'000, 5), saved = test::Noise(kLimit, 7);
  Add("/c/maps.arc", BuildArchive(GetParam(), {Folder("maps/"), File("maps/forest.pud", forest),
                                               File("maps/readme.txt", test::Noise(100, 1)), Folder("maps/old/"),
                                               File("maps/old/winter.PUD", winter), File("game.sav", saved)}));
  // The name decides nothing about the format: libarchive recognises it by its bytes.
  memory_.AddFile("/c/maps.zip", memory_.Find("/c/maps.arc")->bytes);

  // In the archive's own order, which is the writer's choice (7z puts folders last).
  std::vector<std::string> names = Names("/c/maps.zip");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"game.sav", "maps/", "maps/forest.pud", "maps/old/",
                                             "maps/old/winter.PUD", "maps/readme.txt"}));
  const ArchiveListing listing = archives_.List("/c/maps.zip");
  EXPECT_FALSE(listing.problem);
  for (const ArchiveMember& member : listing.members)
    EXPECT_EQ(member.kind, member.name.ends_with('/') ? MemberKind::Folder : MemberKind::File) << member.name;

  // The reads start at game.sav, written last, go back to the forest map, on to the winter map and
  // back again. An archive that can only be read forwards has to be started afresh for this to
  // work.
  for (const auto& [name, bytes] : {std::pair{"game.sav", &saved}, {"maps/forest.pud", &forest},
                                    {"maps/old/winter.PUD", &winter}, {"maps/forest.pud", &forest}}) {
    const Opened opened = Open(JoinMemberPath("/c/maps.zip", name));
    EXPECT_EQ(opened.whyNot, "") << name;
    EXPECT_EQ(opened.size, static_cast<std::int64_t>(bytes->size())) << name;
    EXPECT_TRUE(opened.bytes == *bytes) << name;
  }
  // Three failures that a caller must be able to tell apart: a member that is not there, a folder,
  // and an archive that is itself missing.
  EXPECT_EQ(Open("/c/maps.zip!/maps/missing.pud").whyNot, "No such file in the archive");
  EXPECT_EQ(Open("/c/maps.zip!/maps/old/").whyNot, "Is a directory");
  EXPECT_EQ(Open("/c/gone.zip!/a.pud").whyNot, "No such file or directory");
  EXPECT_TRUE(archives_.FileExists("/c/maps.zip!/game.sav"));
  EXPECT_FALSE(archives_.FileExists("/c/maps.zip!/maps/old/"));
}

INSTANTIATE_TEST_SUITE_P(Formats, EveryFormatTest,
                         testing::Values(ArchiveFormat::ZipStored, ArchiveFormat::ZipDeflated,
                                         ArchiveFormat::SevenZip, ArchiveFormat::TarGz, ArchiveFormat::Tar));

// Each bad entry stands between two good ones, so a case fails if the entry stops the reading of
// what follows or spoils the way back to what came before.
TEST_F(ArchiveReadingTest, UnsafeNamesLinksAndDevicesGiveTheirReasonAndTheRestReadsOn) {
  const ArchiveEntry link = samples::LinkEntry("maps/link.pud", "../../etc/passwd");
  ArchiveEntry device = File("maps/device.pud", {});
  device.kind = ArchiveEntry::Kind::Device;
  const struct {
    ArchiveFormat format;
    ArchiveEntry entry;
    std::string reason;
  } cases[] = {
      {ArchiveFormat::ZipDeflated, File("../up.pud", test::Noise(9000, 2)), "Name leads outside the archive, not read"},
      {ArchiveFormat::ZipDeflated, File("maps/../../up.pud", test::Noise(9000, 2)), "Name leads outside the archive, not read"},
      {ArchiveFormat::TarGz, File("/etc/absolute.pud", test::Noise(9000, 2)), "Name leads outside the archive, not read"},
      {ArchiveFormat::ZipDeflated, link, "Link inside the archive, not followed"},
      {ArchiveFormat::TarGz, link, "Link inside the archive, not followed"},
      {ArchiveFormat::TarGz, device, kNotRegularFile},
  };
  const auto good = test::Noise(9000, 9);
  for (const auto& c : cases) {
    // The path is the same for every case, so the expectations hold only if nothing remembered
    // about the previous archive is used for the new one.
    Add("/c/bad.zip", BuildArchive(c.format, {File("first.pud", good), c.entry, File("last.pud", good)}));
    // The refused entry is still listed, under the name it has in the archive.
    EXPECT_EQ(Names("/c/bad.zip")[1], c.entry.name);
    // For "/etc/absolute.pud" the path becomes "/c/bad.zip!//etc/absolute.pud"; the split takes
    // only the first "/", so the member keeps its leading one and is found by its full name.
    EXPECT_EQ(Open("/c/bad.zip!/" + c.entry.name).whyNot, c.reason) << c.entry.name;
    EXPECT_TRUE(Open("/c/bad.zip!/last.pud").bytes == good) << c.entry.name;
    EXPECT_TRUE(Open("/c/bad.zip!/first.pud").bytes == good) << c.entry.name;
  }
}

TEST_F(ArchiveReadingTest, EncryptedMembersAreNotReadAndTheirNeighboursAre) {
  const auto good = test::Noise(9000, 9);
  for (const char* encryption : {"zipcrypt", "aes128", "aes256"}) {
    // The passphrase goes to the writer only. All three ways of encrypting must lead to the same
    // reason.
    std::vector<std::byte> bytes = BuildArchive(ArchiveFormat::ZipDeflated, {File("secret.pud", good)}, "password", encryption);
    const std::vector<std::byte> plain = BuildArchive(ArchiveFormat::ZipDeflated, {File("open.pud", good)});
    Add("/c/secret.zip", bytes);
    Add("/c/plain.zip", plain);
    EXPECT_EQ(Open("/c/secret.zip!/secret.pud").whyNot, "Encrypted inside the archive; Tarvik asks no passphrase") << encryption;
    // Opened straight after the refusal, through the same file system, so a refusal that left
    // something behind would show here.
    EXPECT_TRUE(Open("/c/plain.zip!/open.pud").bytes == good) << encryption;
  }
}

// A member's bytes, already in memory, are handed over instead of copied, once, and only
// as many as the member opens with.
TEST_F(ArchiveReadingTest, AMembersBytesAreHandedOverOnce) {
  const auto forest = test::Noise(20'000, 3);
  ArchiveEntry bomb = File("bomb.pud", std::vector<std::byte>(1 << 16));
  // 64 KiB of zeros repeated up to 1,048,576 bytes, well past the limit of 383,294.
  bomb.repeatTo = 1u << 20;
  for (const ArchiveFormat format : {ArchiveFormat::ZipDeflated, ArchiveFormat::TarGz}) {
    const std::string archive = format == ArchiveFormat::TarGz ? "/c/maps.tar.gz" : "/c/maps.zip";
    Add(archive, BuildArchive(format, {File("forest.pud", forest), bomb}));
    std::string whyNot;
    auto file = archives_.OpenForReading(archive + "!/forest.pud", whyNot);
    ASSERT_TRUE(file) << whyNot;
    FileBytes taken;
    ASSERT_TRUE(file->TakeBytes(taken));
    EXPECT_TRUE(std::ranges::equal(taken.span(), forest));
    // After the handover the file owns nothing: a second taking is refused, and reading finds 0
    // bytes instead of touching memory that now belongs to `taken`.
    EXPECT_FALSE(file->TakeBytes(taken));
    std::byte first{};
    EXPECT_EQ(file->ReadAt(0, {&first, 1}), 0u) << "nothing left to read";

    // A member past the limit hands over no more than the size it opens with.
    file = archives_.OpenForReading(archive + "!/bomb.pud", whyNot);
    ASSERT_TRUE(file) << whyNot;
    const std::int64_t size = file->Size();
    EXPECT_GT(size, static_cast<std::int64_t>(kLimit));
    // A member past the limit may refuse to hand over its bytes. If it agrees, the count must
    // equal Size(), because a caller relies on that size for what it receives.
    if (file->TakeBytes(taken)) {
      EXPECT_EQ(static_cast<std::int64_t>(taken.size()), size);
    }
    // Ends the pass over this archive before the next format is tried.
    archives_.CloseArchive();
  }
}

TEST_F(ArchiveReadingTest, ZipBombsAreReadNoFurtherThanTheLimit) {
  // 16 MiB of zeros in 16 KiB of deflated zip: its header says how large it is, and it is
  // then not decompressed at all.
  ArchiveEntry bomb = File("bomb.pud", std::vector<std::byte>(1 << 16));
  bomb.repeatTo = 16u << 20;
  Add("/c/bomb.zip", BuildArchive(ArchiveFormat::ZipDeflated, {bomb}));
  // Makes sure that the archive really is a bomb: less than 1 MiB in the file for 16 MiB of
  // content.
  EXPECT_LT(memory_.Find("/c/bomb.zip")->bytes.size(), 1u << 20);
  const Opened declared = Open("/c/bomb.zip!/bomb.pud");
  EXPECT_EQ(declared.whyNot, "");
  EXPECT_EQ(declared.size, 16 << 20) << "the declared size, for the reader to refuse";
  // Empty although the size is 16 MiB: ReadAt delivered nothing, so Open trimmed its buffer to 0.
  EXPECT_TRUE(declared.bytes.empty());

  // Without the central directory a streamed member's size comes only after its data:
  // the reading stops one byte past the limit.
  bomb.declareSize = false;
  std::vector<std::byte> streamed = BuildArchive(ArchiveFormat::ZipDeflated, {bomb, File("after.pud", test::Noise(100, 1))});
  const std::byte centralDirectory[] = {std::byte{'P'}, std::byte{'K'}, std::byte{1}, std::byte{2}};
  // Everything from the first central directory record on is dropped. What remains is local
  // headers and data, which can only be read from front to back.
  streamed.erase(std::search(streamed.begin(), streamed.end(), std::begin(centralDirectory), std::end(centralDirectory)),
                 streamed.end());
  Add("/c/streamed.zip", streamed);
  // Read with ArchiveReading itself, because the point is to see the size still unknown between
  // Next() and Read().
  ArchiveReading reading(memory_.OpenForReading("/c/streamed.zip"));
  ASSERT_TRUE(reading.Next());
  EXPECT_FALSE(reading.Member().size);
  const MemberBytes read = reading.Read(kLimit);
  EXPECT_TRUE(read.beyondLimit);
  // The one byte beyond the limit is what tells a member that is too large from one that fits
  // exactly.
  EXPECT_EQ(read.bytes.size(), kLimit + 1);
  // The bomb was left half read, so Next() has to get past the rest of it to reach the member
  // behind.
  ASSERT_TRUE(reading.Next()) << reading.Problem().value_or("");
  EXPECT_EQ(reading.Member().name, "after.pud");
}

TEST_F(ArchiveReadingTest, DamagedAndTruncatedArchivesGiveTheirReasonAfterWhatTheyHold) {
  // Members larger than the 64 KiB that a gzip reading decompresses at once, which a cut
  // inside them loses whole.
  const auto first = test::Noise(200'000, 3), second = test::Noise(200'000, 5);
  // Noise hardly compresses, so the three members take about 600,000 bytes in each format. Half of
  // that ends some 100,000 bytes into the second member, with the first one complete.
  for (ArchiveFormat format : {ArchiveFormat::ZipStored, ArchiveFormat::ZipDeflated, ArchiveFormat::TarGz}) {
    std::vector<std::byte> whole =
        BuildArchive(format, {File("first.pud", first), File("second.pud", second), File("third.pud", first)});
    // Cut in the second member's data: the central directory and the third member are lost.
    whole.resize(whole.size() / 2);
    Add("/c/cut.zip", whole);
    const ArchiveListing listing = archives_.List("/c/cut.zip");
    ASSERT_TRUE(listing.problem) << "format " << static_cast<int>(format);
    const Opened opened = Open("/c/cut.zip!/first.pud");
    EXPECT_TRUE(opened.bytes == first) << opened.whyNot << " format " << static_cast<int>(format);
    // Only the first word is checked, as the reason may name the member or the archive. The third
    // member is never reached, so for that one it must be the archive.
    EXPECT_THAT(Open("/c/cut.zip!/second.pud").whyNot, StartsWith("Damaged")) << *listing.problem;
    EXPECT_THAT(Open("/c/cut.zip!/third.pud").whyNot, StartsWith("Damaged archive: "));
    EXPECT_TRUE(Open("/c/cut.zip!/first.pud").bytes == first) << "the archive opens again";
  }

  // A damaged byte in a stored member's data: its check sum fails, the next one reads.
  std::vector<std::byte> flipped = BuildArchive(ArchiveFormat::ZipStored, {File("first.pud", first), File("second.pud", second)});
  // The first member's header takes 30 bytes and its name 9, so byte 100 lies in the data behind
  // them. Stored data has no structure of its own that could break, which leaves the check sum to
  // notice the change.
  flipped[100] ^= std::byte{0xFF};
  Add("/c/flipped.zip", flipped);
  EXPECT_THAT(Open("/c/flipped.zip!/first.pud").whyNot, StartsWith("Damaged inside the archive: "));
  EXPECT_TRUE(Open("/c/flipped.zip!/second.pud").bytes == second);

  // Noise matches no archive format, so the listing reports a problem and opening a member gives
  // the reason for the whole archive.
  Add("/c/foreign.zip", test::Noise(5000, 1));
  EXPECT_TRUE(archives_.List("/c/foreign.zip").problem);
  EXPECT_THAT(Open("/c/foreign.zip!/a.pud").whyNot, StartsWith("Damaged archive: "));
}

TEST_F(ArchiveReadingTest, AFailingDeviceUnderTheArchiveIsAReadError) {
  Add("/c/maps.zip", BuildArchive(ArchiveFormat::ZipStored, {File("a.pud", test::Noise(200'000, 3)), File("b.pud", test::Noise(100, 3))}));
  // Byte 150,000 falls inside a.pud, which is 200,000 bytes long, so the failure comes in the
  // middle of its data. It must arrive as an exception and not as a reason in `whyNot`, or a
  // failing device would pass for a damaged archive.
  memory_.Find("/c/maps.zip")->readErrorAt = 150'000;
  EXPECT_THROW(Open("/c/maps.zip!/a.pud"), ReadError);
}

// The plain members of a zip are read straight through its central directory: they must
// give what libarchive's pass gives, bytes, size and date, and a member too large is not
// read at all; folders are left to libarchive.
TEST_F(ArchiveReadingTest, PlainZipMembersReadStraightGiveWhatLibarchiveGives) {
  // One entry for each situation: a folder, an ordinary map, a member without bytes, one 10 bytes
  // past the limit, and one that deflates to almost nothing.
  const std::vector<ArchiveEntry> entries = {Folder("maps/"), File("maps/forest.pud", test::Noise(20'000, 3)),
                                             File("empty.pud", {}), File("large.sav", test::Noise(kLimit + 10, 4)),
                                             File("flat.txt", std::vector<std::byte>(5000, std::byte{'a'}))};
  for (ArchiveFormat format : {ArchiveFormat::ZipStored, ArchiveFormat::ZipDeflated}) {
    Add("/c/maps.zip", BuildArchive(format, entries));
    // Collects libarchive's answers first; the inner block ends that pass before the direct
    // reading begins.
    std::vector<std::pair<ArchiveMember, MemberBytes>> passed;
    {
      ArchiveReading reading(memory_.OpenForReading("/c/maps.zip"));
      while (reading.Next()) passed.emplace_back(reading.Member(), reading.Read(kLimit));
    }
    ASSERT_EQ(passed.size(), entries.size());
    const auto file = memory_.OpenForReading("/c/maps.zip");
    const auto directory = ZipDirectory::Read(*file);
    ASSERT_TRUE(directory);
    int served = 0;
    for (const auto& [member, read] : passed) {
      const auto straight = directory->ReadMember(*file, member.name, kLimit);
      if (member.kind != MemberKind::File) {
        EXPECT_FALSE(straight) << member.name;
        continue;
      }
      ASSERT_TRUE(straight) << member.name;
      ++served;
      EXPECT_TRUE(std::ranges::equal(straight->bytes.span(), read.bytes)) << member.name;
      // -1 stands for a size that libarchive did not report, and it matches no real size, so a
      // missing one fails the comparison.
      EXPECT_EQ(straight->size, member.size.value_or(-1)) << member.name;
      EXPECT_EQ(straight->dosDate, member.dosDate) << member.name;
      EXPECT_EQ(read.beyondLimit, member.name == "large.sav");
    }
    // Four of the five entries are files. The count keeps the test from passing if members were
    // skipped as something other than files.
    EXPECT_EQ(served, 4);
  }
}

// What the central directory cannot vouch for is left to libarchive, which says why: a
// damaged byte, a check sum that does not match, a local header that tells another story,
// a name that leads outside the archive, a size that the archive cannot hold.
TEST_F(ArchiveReadingTest, ZipMembersThatDoNotCheckOutAreNotReadStraight) {
  const auto bytes = test::Noise(9000, 3);
  // Finds the first "PK" record with the given type, low byte first: 0x0403 looks for the bytes 3,
  // 4 of a local header and 0x0201 for 1, 2 of a directory record. The archives here hold one
  // member, so the first match is the right one.
  const auto at = [](const std::vector<std::byte>& zip, std::uint32_t signature) {
    const std::byte pattern[] = {std::byte{'P'}, std::byte{'K'}, std::byte(signature & 0xFF), std::byte(signature >> 8)};
    return static_cast<std::size_t>(std::search(zip.begin(), zip.end(), std::begin(pattern), std::end(pattern)) - zip.begin());
  };
  // The offsets follow the zip layout. A local header has 30 fixed bytes before the name, here 5
  // long, and 40 more lead into the data. In a directory record the check sum starts at 16 and the
  // compressed size fills 20 to 23, low byte first, so 0xF0 at 23 claims at least 4,026,531,840
  // bytes.
  const struct {
    const char* damage;
    std::string name;
    std::function<void(std::vector<std::byte>&)> change;
  } cases[] = {
      {"a byte of the data", "a.pud", [&](auto& zip) { zip[at(zip, 0x0403) + 30 + 5 + 40] ^= std::byte{1}; }},
      {"the directory's check sum", "a.pud", [&](auto& zip) { zip[at(zip, 0x0201) + 16] ^= std::byte{1}; }},
      {"the local header's name", "a.pud", [&](auto& zip) { zip[at(zip, 0x0403) + 30] = std::byte{'b'}; }},
      {"a name outside", "../a.pud", [](auto&) {}},
      {"a compressed size past the archive's end", "a.pud",
       [&](auto& zip) { zip[at(zip, 0x0201) + 23] = std::byte{0xF0}; }},
  };
  for (ArchiveFormat format : {ArchiveFormat::ZipStored, ArchiveFormat::ZipDeflated}) {
    for (const auto& c : cases) {
      std::vector<std::byte> zip = BuildArchive(format, {File(c.name, bytes)});
      c.change(zip);
      Add("/c/damaged.zip", zip);
      const auto file = memory_.OpenForReading("/c/damaged.zip");
      const auto directory = ZipDirectory::Read(*file);
      // The directory itself must still be readable, which shows that the refusal below concerns
      // the member alone.
      ASSERT_TRUE(directory) << c.damage;
      EXPECT_FALSE(directory->ReadMember(*file, c.name, kLimit)) << c.damage;
    }
  }
}

TEST_F(ArchiveReadingTest, MembersAreNeverChanged) {
  Add("/c/maps.zip", BuildArchive(ArchiveFormat::ZipStored, {File("a.pud", test::Noise(100, 3))}));
  const auto before = memory_.Find("/c/maps.zip")->bytes;
  // Cleared first, so that the EROFS below can only come from the deletion.
  errno = 0;
  EXPECT_FALSE(archives_.DeleteFile("/c/maps.zip!/a.pud"));
  EXPECT_EQ(errno, EROFS);
  EXPECT_FALSE(archives_.CopyFile("/c/maps.zip!/a.pud", "/c/a.pud"));
  EXPECT_FALSE(archives_.MoveFile("/c/a.pud", "/c/maps.zip!/b.pud"));
  EXPECT_FALSE(archives_.SetFileAttributes("/c/maps.zip!/a.pud", 0));
  EXPECT_EQ(archives_.GetFileAttributes("/c/maps.zip!/a.pud"), attr::kReadOnly | attr::kArchive);
  // The refused copy must not leave even an empty /c/a.pud behind.
  EXPECT_EQ(memory_.FilePaths(), std::vector<std::string>{"/c/maps.zip"});
  EXPECT_TRUE(memory_.Find("/c/maps.zip")->bytes == before);
  EXPECT_EQ(memory_.Find("/c/maps.zip")->openReaders, 1) << "the pass stays open for the next member";
  // Without this call the archive would stay open: the count of readers falls to 0 only here.
  archives_.CloseArchive();
  EXPECT_EQ(memory_.Find("/c/maps.zip")->openReaders, 0);
}

}  // namespace
}  // namespace tarvik::platform
