/*
 * Gives a file a new name in one system call, or in two where the first way is unsupported; both
 * report failure through errno.
 */
#include "platform/move_without_replacing.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

// glibc has had the wrapper since 2.28; other C libraries reach the system call directly.
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 28))
#define TARVIK_HAVE_RENAMEAT2 1
#else
#include <linux/fs.h>
#include <sys/syscall.h>
#endif

namespace tarvik::platform {

bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
#ifdef TARVIK_HAVE_RENAMEAT2
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
#else
  return ::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(),
                   RENAME_NOREPLACE) == 0;
#endif
}

bool LinkThenUnlink(const std::string& from, const std::string& to) {
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  if (::unlink(from.c_str()) == 0) return true;
  // The unlink that takes the new name back may overwrite errno, so the first failure is kept for
  // the caller. Until that call both names lead to the same file.
  const int error = errno;
  ::unlink(to.c_str());
  errno = error;
  return false;
}

}  // namespace tarvik::platform
