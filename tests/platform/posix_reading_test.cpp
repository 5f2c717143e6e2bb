// Opening for reading on the real kernel: flock(2) as the share modes, files that are no
// files, and an open that changes nothing; readings in the background take no share modes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/unique_fd.h"
#include "real_files.h"
#include "support/unopenable_files.h"

namespace tarvik::test {
namespace {

// Plays the other program by opening the same file a second time and taking flock locks on that
// descriptor, then checks whether OpenForReading refuses, waits or succeeds. Such locks belong to
// the open file description, so two opens within one process conflict as those of two processes
// would. The remaining tests cover a FIFO, the reasons given for failed opens, and a file whose
// mode, attribute and change time must survive a reading.
class PosixReadingTest : public RealFolderTest {
 protected:
  /// Another program's descriptor of `path`.
  static platform::UniqueFd OpenElsewhere(const std::string& path) {
    return platform::UniqueFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  }
};

TEST_F(PosixReadingTest, FileAnotherProgramHoldsLockedCannotBeOpened) {
  const std::string path = Write("HELD.PUD", PatternBytes(10));
  for (const int lock : {LOCK_EX, LOCK_SH}) {
    // `other` closes at the end of each pass and so drops its lock; the next pass and the open
    // after the loop depend on that.
    const platform::UniqueFd other = OpenElsewhere(path);
    ASSERT_EQ(::flock(other.Get(), lock | LOCK_NB), 0);
    // Even a shared lock elsewhere must refuse the open, which a request for a mere shared lock
    // would not notice.
    EXPECT_EQ(fs_.OpenForReading(path), nullptr) << (lock == LOCK_EX ? "exclusive" : "shared");
  }
  EXPECT_NE(fs_.OpenForReading(path), nullptr) << "both let go";
}

// Another reading holds its lock only for the instant of its read: the open waits for it
// rather than refusing, whichever lock the other holds.
TEST_F(PosixReadingTest, ALockLetGoWithinMomentsIsWaitedFor) {
  const std::string path = Write("BRIEF.PUD", PatternBytes(10));
  for (const int lock : {LOCK_EX, LOCK_SH}) {
    platform::UniqueFd other = OpenElsewhere(path);
    ASSERT_EQ(::flock(other.Get(), lock | LOCK_NB), 0);
    // launch::async forces a thread of its own; a deferred task would run only at get(), after the
    // open had already met the held lock.
    auto release = std::async(std::launch::async, [&other] {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      other.Reset();
    });
    EXPECT_NE(fs_.OpenForReading(path), nullptr) << (lock == LOCK_EX ? "exclusive" : "shared");
    release.get();
  }
}

TEST_F(PosixReadingTest, OthersMayReadButNotWriteWhileWeRead) {
  const std::string path = Write("SHARED.PUD", PatternBytes(10));
  const auto reader = fs_.OpenForReading(path);
  ASSERT_NE(reader, nullptr);

  const platform::UniqueFd other = OpenElsewhere(path);
  // `reader` stays open until the test ends, so without LOCK_NB this request would wait forever.
  EXPECT_NE(::flock(other.Get(), LOCK_EX | LOCK_NB), 0) << "a writer is shut out";
  EXPECT_EQ(::flock(other.Get(), LOCK_SH | LOCK_NB), 0) << "a second reader is welcome";
  std::array<std::byte, 10> bytes{};
  EXPECT_EQ(reader->ReadAt(0, bytes), 10u);
}

TEST_F(PosixReadingTest, ReadingsWithoutShareModesNeitherShutOutNorAreShutOut) {
  const std::string path = Write("THUMB.PUD", PatternBytes(10));
  platform::FileSystem& background = platform::RealFileSystemWithoutShareModes();
  const auto thumbnailing = background.OpenForReading(path);
  ASSERT_NE(thumbnailing, nullptr);
  // The reader opened here is a temporary and closes with this statement, so it cannot hinder the
  // exclusive lock taken below.
  EXPECT_NE(fs_.OpenForReading(path), nullptr) << "the browser's exclusive open test still passes";

  const platform::UniqueFd other = OpenElsewhere(path);
  // `thumbnailing` is still open, so getting the exclusive lock proves that it holds none.
  ASSERT_EQ(::flock(other.Get(), LOCK_EX | LOCK_NB), 0);
  const auto whileHeld = background.OpenForReading(path);
  ASSERT_NE(whileHeld, nullptr);
  std::array<std::byte, 10> bytes{};
  EXPECT_EQ(whileHeld->ReadAt(0, bytes), 10u);
}

TEST_F(PosixReadingTest, FifoIsNoFileAndDoesNotBlock) {
  const std::string fifo = dir_.File("PIPE.PUD");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);

  // A plain open of a FIFO for reading sleeps until a writer comes. Running it in a thread with a
  // limit of five seconds turns such a hang into a failure.
  auto opening = std::async(std::launch::async, [&] { return fs_.OpenForReading(fifo) == nullptr; });
  if (opening.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    // Let the stuck open go before failing.
    const platform::UniqueFd writer(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    // FAIL leaves the test, and the destructor of `opening` then waits for its thread; the writer
    // opened above lets that wait end.
    FAIL() << "opening a FIFO blocked";
  }
  EXPECT_TRUE(opening.get());
  EXPECT_FALSE(fs_.FileExists(fifo));
}

/// The reason an open of `path` fails for, asked as the ordinary user "nobody" when the
/// tests run as root: root reads every file whatever its mode.
std::string WhyNotAsOrdinaryUser(const std::string& path) {
  std::string whyNot;
  if (::geteuid() != 0) {
    platform::PosixFileSystem().OpenForReading(path, whyNot);
    return whyNot;
  }
  // Root rights given up with setuid cannot be taken back, so a child process gives them up, tries
  // the open and sends the reason through a pipe.
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    // The user goes last: after setuid the process would no longer have the right to change its
    // groups.
    if (::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0)
      platform::PosixFileSystem().OpenForReading(path, whyNot);
    else
      whyNot = "cannot become nobody";
    // An empty reason writes nothing. _exit then ends the child without running the exit handlers
    // or flushing the stdio buffers it copied from the test process.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], whyNot.data(), whyNot.size());
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  char buffer[256];
  // The parent has closed its own write end, so read returns 0 once the child is gone; otherwise
  // the loop would never end. A reason longer than 256 bytes arrives in several pieces.
  ssize_t got;
  while ((got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) whyNot.append(buffer, static_cast<std::size_t>(got));
  ::close(pipeEnds[0]);
  ::waitpid(child, nullptr, 0);
  return whyNot;
}

TEST_F(PosixReadingTest, AFailedOpenOfARealFileSaysWhyInTheSystemsWords) {
  const UnopenableFiles files(dir_);
  for (const auto& [path, reason] : files.Cases()) EXPECT_EQ(WhyNotAsOrdinaryUser(path), reason) << path;
}

TEST_F(PosixReadingTest, ReadingChangesNothingAboutTheFile) {
  const std::string path = Write("UNTOUCHED.PUD", PatternBytes(1000), 0444);
  // The length 5 is given so that the zero byte after "0x23" becomes part of the stored value.
  SetRawDosAttrib(path, std::string("0x23\0", 5));
  struct stat before {};
  // Taken after the attribute is stored, because storing it moves the change time compared below.
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  const auto state = FolderState(dir_.Path());

  {
    const auto reader = fs_.OpenForReading(path);
    ASSERT_NE(reader, nullptr) << "read-only files are read like any other";
    std::vector<std::byte> bytes(1000);
    EXPECT_EQ(reader->ReadAt(0, bytes), 1000u);
    EXPECT_EQ(bytes, PatternBytes(1000));
  }
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  // Any chmod or attribute write moves the change time, even one that is undone afterwards, which
  // comparing the two folder states alone would miss.
  EXPECT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
  EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec) << "no mode or attribute was lifted";
  EXPECT_EQ(FolderState(dir_.Path()), state);
}

}  // namespace
}  // namespace tarvik::test
