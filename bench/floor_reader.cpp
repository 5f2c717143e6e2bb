// The floor of reading many map files in one process, the reference that tarvik-info's
// timings are set against: for each file named on the command line open, fstat, one pread
// of the whole file into one page-aligned buffer kept from file to file, close. Prints nothing but the
// number of files and bytes read, so that the reading cannot be left out.
//
//   tarvik_floor_reader FILE...
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "page_buffer.h"

int main(int argc, char** argv) {
  tarvik::bench::PageBuffer buffer;
  long long files = 0, bytes = 0;
  for (int i = 1; i < argc; ++i) {
    const int fd = ::open(argv[i], O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && status.st_size > 0) {
      const auto size = static_cast<std::size_t>(status.st_size);
      const ssize_t got = ::pread(fd, buffer.Reserve(size), size, 0);
      if (got > 0) bytes += got, ++files;
    }
    ::close(fd);
  }
  std::printf("%lld files, %lld bytes\n", files, bytes);
  return 0;
}
