#include "platform/file_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "platform/memory_file_system.h"

namespace tarvik::platform {
namespace {

constexpr std::uintptr_t kPage = 4096;

std::uintptr_t PlaceInPage(const std::byte* data) { return reinterpret_cast<std::uintptr_t>(data) % kPage; }

TEST(FileBytes, StartAtTheFileOffsetsPlaceInAPage) {
  for (const std::int64_t offset : {0, 16, 4095, 4096, 123457}) {
    const FileBytes bytes(200'000, offset);
    EXPECT_EQ(PlaceInPage(bytes.data()), static_cast<std::uintptr_t>(offset) % kPage) << offset;
    EXPECT_EQ(bytes.size(), 200'000u);
  }
  EXPECT_EQ(FileBytes(0).size(), 0u);
}

// The blocks of an archive member's reading (compressed, plain, the reader's copy), let go
// and taken again in that order, come back from those kept: none is made anew.
TEST(FileBytes, ReadingAfterReadingTakesTheBlocksLetGo) {
  std::thread([] {
    std::vector<const std::byte*> first;
    for (int file = 0; file < 4; ++file) {
      std::vector<const std::byte*> blocks;
      std::optional<FileBytes> compressed(std::in_place, 70'000, 1234);
      FileBytes plain(130'000);
      blocks.push_back(compressed->data() - PlaceInPage(compressed->data()));
      compressed.reset();
      FileBytes copy(130'000);
      blocks.push_back(plain.data());
      blocks.push_back(copy.data());
      plain = FileBytes();
      if (file == 0) first = blocks;
      else EXPECT_EQ(std::set(blocks.begin(), blocks.end()), std::set(first.begin(), first.end())) << file;
    }
  }).join();
}

TEST(FileBytes, ReadFileBytesStopsAtTheLimitAndAtTheEnd) {
  MemoryFileSystem fileSystem;
  fileSystem.AddFile("/a.pud", std::vector<std::byte>(5000, std::byte{7}));
  std::string whyNot;
  auto file = fileSystem.OpenForReading("/a.pud", whyNot);
  ASSERT_TRUE(file);
  EXPECT_EQ(ReadFileBytes(*file, 100).size(), 100u);
  const FileBytes all = ReadFileBytes(*file, 1'000'000);
  ASSERT_EQ(all.size(), 5000u);
  EXPECT_EQ(all.data()[4999], std::byte{7});
}

TEST(FileBytes, LentBytesStayWithTheirKeeperWhenLetGo) {
  FileBytes keeper(200000);
  keeper.data()[0] = std::byte{7};
  {
    FileBytes lent = FileBytes::Lent(keeper.span().first(1000));
    EXPECT_EQ(lent.data(), keeper.data());
    EXPECT_EQ(lent.size(), 1000u);
    const FileBytes moved = std::move(lent);
  }
  // Had the lent bytes gone back among the blocks let go, the next bytes of their size
  // would take the keeper's memory.
  const FileBytes next(200000);
  EXPECT_NE(next.data(), keeper.data());
  EXPECT_EQ(keeper.data()[0], std::byte{7});
}

}  // namespace
}  // namespace tarvik::platform
