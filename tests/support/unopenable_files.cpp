/*
 * Makes the files in the folder one by one, then lists each path with the reason expected for it;
 * the descriptor kept in held_ carries the lock until the destructor closes it.
 */
#include "support/unopenable_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace tarvik::test {

UnopenableFiles::UnopenableFiles(const TempDir& folder) {
  namespace fs = std::filesystem;
  const std::vector<std::byte> bytes(10, std::byte{'x'});
  ::chmod(folder.Path().c_str(), 0755);
  const std::string unreadable = folder.Write("SECRET.PUD", bytes);
  ::chmod(unreadable.c_str(), 0);
  const std::string fifo = folder.File("PIPE.PUD");
  ::mkfifo(fifo.c_str(), 0644);
  fs::create_directory(folder.Path() / "FOLDER.PUD");
  const std::string held = folder.Write("HELD.PUD", bytes);
  // A flock lock belongs to this open file, so opening the path again meets it even within the
  // same process.
  held_ = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
  ::flock(held_, LOCK_EX | LOCK_NB);
  cases_ = {
      {folder.File("MISSING.PUD"), "No such file or directory"},
      {unreadable, "Permission denied"},
      {folder.File("FOLDER.PUD"), "Is a directory"},
      {fifo, "Not a regular file"},
      {held, "Locked by another program"},
  };
}

UnopenableFiles::~UnopenableFiles() {
  if (held_ >= 0) ::close(held_);
}

}  // namespace tarvik::test
