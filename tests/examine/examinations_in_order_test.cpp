// Examinations on every core handed over in the files' order: whatever the number of
// workers and the room ahead, every file once, in order, the files of one pass read by
// one worker in their order, never more than the room ahead examined before their turn.
#include "examine/examinations_in_order.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include "platform/memory_file_system.h"

namespace tarvik::examine {
namespace {

struct Case {
  unsigned threads;
  std::size_t ahead;
};

class ExaminationsInOrderTest : public testing::TestWithParam<Case> {};

TEST_P(ExaminationsInOrderTest, EveryFileOnceInOrderAndPassesOnOneWorker) {
  // Files 10..19 are members of one compressed archive, to be read in one pass.
  std::vector<std::string> paths;
  for (int i = 0; i < 40; ++i)
    paths.push_back(i >= 10 && i < 20 ? "/c/maps.tar.gz!/" + std::to_string(i) + ".pud" : "/c/" + std::to_string(i) + ".pud");

  std::mutex mutex;
  std::map<std::string, std::thread::id> workerOf;
  std::vector<std::string> passOrder;
  std::atomic<std::size_t> taken = 0;
  std::atomic<bool> tooFarAhead = false;
  {
    const ReadingOnEveryCore reading{
        [] { return std::make_unique<platform::MemoryFileSystem>(); },
        [](const std::string& path) { return path.find(".tar.gz!/") != std::string::npos ? std::string("tar") : std::string(); },
        GetParam().threads};
    ExaminationsInOrder examinations(
        paths, reading,
        [&](const std::string& path, platform::FileSystem&) {
          const auto index = static_cast<std::size_t>(std::find(paths.begin(), paths.end(), path) - paths.begin());
          // Next() counts a file as taken just before handing it over: one behind at most.
          if (index > taken + GetParam().ahead) tooFarAhead = true;
          {
            const std::lock_guard lock(mutex);
            EXPECT_FALSE(workerOf.contains(path)) << path << " examined twice";
            workerOf[path] = std::this_thread::get_id();
            if (path.find(".tar.gz!/") != std::string::npos) passOrder.push_back(path);
          }
          Examination examination;
          examination.path = path;
          return examination;
        },
        GetParam().ahead);
    for (const std::string& path : paths) {
      EXPECT_EQ(examinations.Next().path, path);
      ++taken;
    }
  }
  EXPECT_FALSE(tooFarAhead);
  EXPECT_EQ(workerOf.size(), paths.size());
  EXPECT_EQ(passOrder, std::vector<std::string>(paths.begin() + 10, paths.begin() + 20));
  for (int i = 11; i < 20; ++i) EXPECT_EQ(workerOf[paths[i]], workerOf[paths[10]]) << paths[i];
}

INSTANTIATE_TEST_SUITE_P(WorkersAndRoom, ExaminationsInOrderTest,
                         testing::Values(Case{1, 64}, Case{2, 1}, Case{2, 3}, Case{4, 2}, Case{8, 64}));

TEST(ExaminationsInOrder, EndsWithoutWaitingForFilesNobodyTakes) {
  std::vector<std::string> paths(1000, "/c/a.pud");
  std::atomic<int> examined = 0;
  {
    ExaminationsInOrder examinations(
        paths, {[] { return std::make_unique<platform::MemoryFileSystem>(); }, {}, 2},
        [&](const std::string&, platform::FileSystem&) {
          ++examined;
          return Examination{};
        },
        4);
    examinations.Next();
  }
  EXPECT_LE(examined, 1 + 4 + 2);
}

}  // namespace
}  // namespace tarvik::examine
