// A file system stopped from another thread: every call fails from then on, a file opened
// before throws at its next read, and a reading in the middle of an archive ends there.
#include "platform/stoppable_file_system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <thread>

#include "platform/archive_file_system.h"
#include "platform/file_attributes.h"
#include "platform/memory_file_system.h"
#include "platform/read_error.h"
#include "samples/archive_builder.h"
#include "support/held_reads.h"
#include "support/test_files.h"

namespace tarvik::platform {
namespace {

TEST(StoppableFileSystem, PassesEveryCallOnUntilStoppedAndThenFailsEveryOneChangingNothing) {
  MemoryFileSystem memory;
  memory.AddFile("/maps/a.pud", test::Noise(100, 1));
  memory.AddFile("/maps/b.pud", test::Noise(100, 2));
  StoppableFileSystem files(memory);
  std::string whyNot;
  auto opened = files.OpenForReading("/maps/a.pud", whyNot);
  ASSERT_TRUE(opened);
  std::vector<std::byte> read(100);
  EXPECT_EQ(opened->ReadAt(0, read), 100u);
  EXPECT_EQ(read, test::Noise(100, 1));
  EXPECT_EQ(files.ListDirectory("/maps").size(), 2u);
  EXPECT_FALSE(files.Stopped());

  files.Stop();
  EXPECT_TRUE(files.Stopped());
  EXPECT_THROW(opened->ReadAt(0, read), ReadError) << "a file opened before reads no more";
  const struct {
    const char* call;
    std::function<bool()> failed;
  } calls[] = {
      {"OpenForReading",
       [&] { return !files.OpenForReading("/maps/b.pud", whyNot) && whyNot == ErrorText(EINTR); }},
      {"FileExists", [&] { return !files.FileExists("/maps/b.pud"); }},
      {"GetFileAttributes", [&] { return files.GetFileAttributes("/maps/b.pud") == attr::kInvalid; }},
      {"SetFileAttributes", [&] { return !files.SetFileAttributes("/maps/b.pud", attr::kReadOnly); }},
      {"DeleteFile", [&] { return !files.DeleteFile("/maps/b.pud"); }},
      {"CopyFile", [&] { return !files.CopyFile("/maps/b.pud", "/maps/c.pud"); }},
      {"MoveFile", [&] { return !files.MoveFile("/maps/b.pud", "/maps/c.pud"); }},
      {"ListDirectory", [&] { return files.ListDirectory("/maps").empty(); }},
      {"IsEnterableDirectory", [&] { return !files.IsEnterableDirectory("/maps"); }},
      {"ReadDirectory", [&] { return !files.ReadDirectory("/maps", whyNot) && whyNot == ErrorText(EINTR); }},
      {"StatusOf", [&] { return !files.StatusOf("/maps/b.pud"); }},
  };
  for (const auto& [call, failed] : calls) {
    whyNot.clear();
    errno = 0;
    EXPECT_TRUE(failed()) << call;
    EXPECT_EQ(errno, EINTR) << call;
  }
  EXPECT_EQ(memory.FilePaths(), (std::vector<std::string>{"/maps/a.pud", "/maps/b.pud"}));
  EXPECT_EQ(memory.Find("/maps/b.pud")->attributes, attr::kArchive);
}

// A member at the end of an archive that is read block by block: stopped while the first
// block is read, the reading asks for no second one and fails saying why (a read error, or
// for a zip, whose directory is read first, the open of the archive again).
TEST(StoppableFileSystem, AReadingOfAnArchiveInAnotherThreadEndsAtItsNextRead) {
  const struct {
    samples::ArchiveFormat format;
    const char* archive;
  } archives[] = {{samples::ArchiveFormat::SevenZip, "/maps.7z"},
                  {samples::ArchiveFormat::TarGz, "/maps.tar.gz"},
                  {samples::ArchiveFormat::ZipDeflated, "/maps.zip"}};
  for (const auto& [format, archive] : archives) {
    SCOPED_TRACE(archive);
    MemoryFileSystem memory;
    memory.AddFile(archive,
                   samples::BuildArchive(format, {samples::FileEntry("a.pud", test::Noise(300'000, 1)),
                                                  samples::FileEntry("b.pud", test::Noise(300'000, 2)),
                                                  samples::FileEntry("last.pud", test::Noise(300'000, 3))}));
    test::HeldReadsFileSystem held(memory);
    StoppableFileSystem stoppable(held);
    ArchiveFileSystem members(stoppable, 383294);
    held.Hold();
    std::string outcome;
    std::thread reader([&] {
      try {
        std::string whyNot;
        outcome = members.OpenForReading(std::string(archive) + "!/last.pud", whyNot)
                      ? "opened"
                      : "not opened: " + whyNot;
      } catch (const ReadError& error) {
        outcome = std::string("read error: ") + error.what();
      }
    });
    const bool wasHeld = held.WaitUntilHeld();
    stoppable.Stop();
    held.Release();
    reader.join();
    ASSERT_TRUE(wasHeld);
    EXPECT_EQ(held.Reads(), 1) << "the read held goes on, none after it";
    EXPECT_TRUE(outcome.ends_with(": " + ErrorText(EINTR))) << outcome;
  }
}

}  // namespace
}  // namespace tarvik::platform
