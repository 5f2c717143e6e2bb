// Real copies and moves killed at random instants. A child process moves three large maps
// back and forth between two folders (on two file systems where /dev/shm is one), copies
// them and renames and deletes the copies, through the file manager's own file work, for
// ever; the parent kills it with SIGKILL after a random time, then looks: every map's bytes
// must be there, under its old or its new name (under both only when a move was cut between
// its copy and its delete), no file with a user's name may hold anything but a whole map, and
// no temporary file of a copy may stay (the copies write files without a name, which a kill
// frees, on ext4 and tmpfs alike). Then the parent tidies up as the next copy or move would
// need it and starts again.
//
//   tarvik_film_kill_run [--rounds N] [--seed S]     (exit 0: every round held)
#include <linux/magic.h>
#include <signal.h>
#include <sys/statfs.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "film_steps.h"
#include "platform/copy_steps.h"
#include "platform/file_system.h"

namespace fs = std::filesystem;
using tarvik::test::FilmStep;
using tarvik::ui::FilmMode;

namespace {

struct Map {
  std::string name;
  std::vector<std::byte> bytes;
};

constexpr mode_t kMapMode = 0640;
constexpr int kMaxKillDelayMs = 250;

const std::vector<std::string> kNames = {"BIG.PUD", "MIDDLE.PUD", "SMALL.SAV"};

std::vector<Map> Maps() {
  return {{kNames[0], tarvik::test::SeededBytes(4 << 20, 11)},
          {kNames[1], tarvik::test::SeededBytes(1 << 20, 12)},
          {kNames[2], tarvik::test::SeededBytes(70'001, 13)}};
}

std::vector<std::byte> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::byte> bytes(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) bytes[i] = static_cast<std::byte>(text[i]);
  return bytes;
}

void WriteAll(const fs::path& path, const std::vector<std::byte>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  fs::permissions(path, static_cast<fs::perms>(kMapMode));
}

std::string MakeFolder(const std::string& parent) {
  std::string pattern = parent + "/tarvik-kill-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

/// The second folder: on /dev/shm, another file system, when this machine has it.
std::string SecondFolder(const std::string& first) {
  struct stat shm {}, here {};
  if (::stat("/dev/shm", &shm) == 0 && ::access("/dev/shm", W_OK) == 0 && ::stat(first.c_str(), &here) == 0 &&
      shm.st_dev != here.st_dev)
    return MakeFolder("/dev/shm");
  return MakeFolder(fs::temp_directory_path().string());
}

/// The kind of file system that holds `folder`, as the kernel names it.
std::string FileSystemType(const std::string& folder) {
  struct statfs status {};
  if (::statfs(folder.c_str(), &status) != 0) return "?";
  switch (status.f_type) {
    case EXT4_SUPER_MAGIC: return "ext4";
    case TMPFS_MAGIC: return "tmpfs";
    case BTRFS_SUPER_MAGIC: return "btrfs";
    case XFS_SUPER_MAGIC: return "xfs";
    default: return "another file system";
  }
}

/// The child: the same requests over and over until it is killed.
[[noreturn]] void RunChild(const std::string& a, const std::string& b, const std::vector<std::string>& names,
                           int readyFd) {
  tarvik::platform::FileSystem& real = tarvik::platform::RealFileSystem();
  // Started: from now on the parent's clock runs.
  if (::write(readyFd, "r", 1) != 1) ::_exit(2);
  ::close(readyFd);
  for (;;) {
    for (const std::string& name : names) {
      const bool inA = fs::exists(a + "/" + name);
      const std::string here = (inA ? a : b) + "/" + name;
      const std::string there = (inA ? b : a) + "/" + name;
      const std::string copy = there + ".BAK";
      const std::string renamed = there + ".OLD";
      tarvik::test::CarryOutStep({FilmMode::Copy, here, copy}, real);
      tarvik::test::CarryOutStep({FilmMode::Rename, copy, renamed}, real);
      tarvik::test::CarryOutStep({FilmMode::Delete, renamed, ""}, real);
      tarvik::test::CarryOutStep({FilmMode::Move, here, there}, real);
    }
  }
}

struct Figures {
  int rounds = 0;
  int leftovers = 0;      ///< temporary files of copies killed on the way: each a fault
  int cutMoves = 0;       ///< moves killed between their copy and their delete
  int copiesFound = 0;    ///< complete copies (.BAK, .OLD) found after a kill
  int faults = 0;
};

/// Looks at both folders after a kill; tidies them for the next round.
void CheckAndTidy(const std::vector<std::string>& folders, const std::vector<Map>& maps, Figures& figures) {
  std::map<std::string, int> found;  // map name → complete files under its own name
  for (const std::string& folder : folders) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (tarvik::platform::IsPartialCopyName(name)) {
        std::fprintf(stderr, "round %d: the temporary file %s stayed\n", figures.rounds, entry.path().c_str());
        ++figures.leftovers;
        ++figures.faults;
        fs::remove(entry.path());
        continue;
      }
      const Map* map = nullptr;
      for (const Map& candidate : maps)
        if (name.rfind(candidate.name, 0) == 0) map = &candidate;
      const bool whole = map != nullptr && ReadAll(entry.path()) == map->bytes &&
                         (entry.status().permissions() & fs::perms::all) == static_cast<fs::perms>(kMapMode);
      if (!whole) {
        std::fprintf(stderr, "round %d: %s is no whole map\n", figures.rounds, entry.path().c_str());
        ++figures.faults;
        continue;
      }
      if (name == map->name) {
        ++found[name];
        // A move cut between its copy and its delete: the copy in the second folder goes.
        if (found[name] == 2) ++figures.cutMoves;
      } else {
        ++figures.copiesFound;
        fs::remove(entry.path());
      }
    }
  }
  for (const Map& map : maps) {
    if (found[map.name] == 0) {
      std::fprintf(stderr, "round %d: %s is lost\n", figures.rounds, map.name.c_str());
      ++figures.faults;
    } else if (found[map.name] == 2) {
      fs::remove(folders[1] + "/" + map.name);
    }
  }
}

int RunParent(int rounds, unsigned seed, const char* self) {
  const std::string a = MakeFolder(fs::temp_directory_path().string());
  const std::string b = SecondFolder(a);
  if (a.empty() || b.empty()) {
    std::fprintf(stderr, "cannot make the folders\n");
    return 1;
  }
  const std::vector<Map> maps = Maps();
  for (const Map& map : maps) WriteAll(a + "/" + map.name, map.bytes);
  std::mt19937 random(seed);
  Figures figures;
  for (; figures.rounds < rounds && figures.faults == 0; ++figures.rounds) {
    int ready[2];
    if (::pipe(ready) != 0) return 1;
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(ready[0]);
      const std::string readyFd = std::to_string(ready[1]);
      ::execl(self, self, "--child", a.c_str(), b.c_str(), readyFd.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(ready[1]);
    char byte = 0;
    const bool started = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    if (!started) {
      std::fprintf(stderr, "the child did not start\n");
      return 1;
    }
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, kMaxKillDelayMs * 1000)(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    CheckAndTidy({a, b}, maps, figures);
  }
  std::printf("%d rounds killed at random instants: %d temporary files left, %d moves cut between copy "
              "and delete, %d whole copies, %d faults (folders %s on %s and %s on %s)\n",
              figures.rounds, figures.leftovers, figures.cutMoves, figures.copiesFound, figures.faults, a.c_str(),
              FileSystemType(a).c_str(), b.c_str(), FileSystemType(b).c_str());
  if (figures.faults == 0) {
    fs::remove_all(a);
    fs::remove_all(b);
  }
  return figures.faults == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.size() == 4 && arguments[0] == "--child") {
    RunChild(arguments[1], arguments[2], kNames, std::atoi(arguments[3].c_str()));
  }
  int rounds = 30;
  unsigned seed = static_cast<unsigned>(std::random_device{}());
  for (std::size_t i = 0; i + 1 < arguments.size(); i += 2) {
    if (arguments[i] == "--rounds") rounds = std::atoi(arguments[i + 1].c_str());
    else if (arguments[i] == "--seed") seed = static_cast<unsigned>(std::strtoul(arguments[i + 1].c_str(), nullptr, 10));
  }
  std::printf("seed %u\n", seed);
  return RunParent(rounds, seed, "/proc/self/exe");
}
