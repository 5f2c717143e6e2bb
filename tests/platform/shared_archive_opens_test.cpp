// Threads that read the members of one archive on the real file system, each through a
// file system of its own, all get every member: they share the archive's opening, where
// each of their own would find it held by the others.
#include "platform/shared_archive_opens.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <mutex>
#include <thread>

#include "platform/archive_file_system.h"
#include "platform/posix_file_system.h"
#include "samples/archive_builder.h"
#include "support/test_files.h"

namespace tarvik::platform {
namespace {

using samples::ArchiveFormat;

TEST(SharedArchiveOpens, ThreadsReadingOneArchiveAllGetEveryMember) {
  for (const ArchiveFormat format : {ArchiveFormat::ZipDeflated, ArchiveFormat::TarGz}) {
    test::TempDir folder;
    std::vector<samples::ArchiveEntry> entries;
    for (int i = 0; i < 40; ++i)
      entries.push_back(samples::FileEntry(std::to_string(i) + ".pud", std::vector<std::byte>(9000, std::byte(i))));
    const std::string archive =
        folder.Write(format == ArchiveFormat::TarGz ? "maps.tar.gz" : "maps.zip", samples::BuildArchive(format, entries));

    SharedArchiveOpens shared(RealFileSystem());
    std::atomic<int> opened = 0;
    std::vector<std::string> refusals;
    std::mutex mutex;
    std::latch allRead(3);
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
      threads.emplace_back([&, t] {
        ArchiveFileSystem archives(shared, 383294);
        for (int i = t; i < 40; i += 3) {
          std::string whyNot;
          const auto file = archives.OpenForReading(JoinMemberPath(archive, std::to_string(i) + ".pud"), whyNot);
          if (file && file->Size() == 9000) {
            ++opened;
          } else {
            const std::lock_guard lock(mutex);
            refusals.push_back(whyNot);
          }
        }
        // Each keeps the archive open until all have read, as workers of one run do.
        allRead.arrive_and_wait();
      });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(opened, 40) << archive;
    EXPECT_TRUE(refusals.empty()) << refusals.front();
  }
}

TEST(SharedArchiveOpens, AnythingButAnArchiveOpensAsUnderneath) {
  test::TempDir folder;
  const std::string map = folder.Write("forest.pud", std::vector<std::byte>(100, std::byte{1}));
  SharedArchiveOpens shared(RealFileSystem());
  std::string whyNot;
  EXPECT_TRUE(shared.OpenForReading(map, whyNot));
  EXPECT_FALSE(shared.OpenForReading(folder.File("missing.zip"), whyNot));
  EXPECT_FALSE(whyNot.empty());
}

}  // namespace
}  // namespace tarvik::platform
