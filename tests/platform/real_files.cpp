/*
 * Takes snapshots of a folder, which tests compare before and after an operation, and reads and
 * writes the raw DOS attribute that the snapshots include. It also mounts file systems for the
 * life of an object and makes the files and byte patterns the tests start from.
 */
#include "real_files.h"

#include <sys/mount.h>
#include <sys/xattr.h>

#include <iomanip>

#include "platform/dos_attrib.h"

namespace tarvik::test {

std::ostream& operator<<(std::ostream& out, const EntryState& state) {
  // The octal base sticks to the stream, so it is set back before the size. A regular file with
  // mode 0644 prints as 100644.
  out << "mode " << std::oct << state.mode << std::dec << ", " << state.bytes.size() << " bytes";
  if (state.dosAttrib) out << ", DOSATTRIB " << std::quoted(*state.dosAttrib);
  return out;
}

std::map<std::string, EntryState> FolderState(const std::filesystem::path& folder) {
  std::map<std::string, EntryState> entries;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string path = entry.path().string();
    struct stat status {};
    // lstat records a link itself rather than its target; an entry that cannot be examined is left
    // out.
    if (::lstat(path.c_str(), &status) != 0) continue;
    EntryState& state = entries[entry.path().filename().string()];
    state.mode = status.st_mode;
    // Other kinds keep only their mode: reading a FIFO, for one, could block.
    if (S_ISREG(status.st_mode)) {
      state.bytes = ReadFileBytes(path);
      state.dosAttrib = RawDosAttrib(path);
    }
  }
  return entries;
}

std::optional<std::string> RawDosAttrib(const std::string& path) {
  char buffer[256];
  const ssize_t length = ::lgetxattr(path.c_str(), platform::kDosAttribName, buffer, sizeof buffer);
  // A missing attribute and a value longer than the buffer both fail here and give no value.
  if (length < 0) return std::nullopt;
  return std::string(buffer, static_cast<std::size_t>(length));
}

bool SetRawDosAttrib(const std::string& path, const std::string& value) {
  return ::setxattr(path.c_str(), platform::kDosAttribName, value.data(), value.size(), 0) == 0;
}

bool FolderKeepsDosAttrib(const TempDir& folder) {
  // Support is found out by trying. The probe is removed either way, so it does not turn up in a
  // later FolderState.
  const std::string probe = folder.Write(".xattr-probe", {});
  const bool kept = SetRawDosAttrib(probe, "0x20");
  std::filesystem::remove(probe);
  return kept;
}

mode_t ModeOf(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return 0;
  // Drops the file type and keeps the permission, setuid, setgid and sticky bits. A path that
  // cannot be examined gives 0, just like a file with no permissions.
  return status.st_mode & 07777;
}

ScopedMount::ScopedMount(const char* type, const char* options) {
  mounted_ = ::mount("tarvik-test", folder_.Path().c_str(), type, 0, options) == 0;
}

ScopedMount::~ScopedMount() {
  // This runs before `folder_` is destroyed, so the mount leaves the path first; MNT_DETACH lets
  // it go even while files on it are open.
  if (mounted_) ::umount2(folder_.Path().c_str(), MNT_DETACH);
}

std::string RealFolderTest::Write(const std::string& name, const std::vector<std::byte>& bytes,
                                  mode_t mode) {
  // The chmod that follows is not subject to the umask, so the file gets exactly `mode`.
  const std::string path = dir_.Write(name, bytes);
  ::chmod(path.c_str(), mode);
  return path;
}

void RealFolderTest::RequireDosAttrib() {
  if (!FolderKeepsDosAttrib(dir_))
    GTEST_SKIP() << dir_.Path() << " keeps no user.* extended attributes: the attribute checks cannot run";
}

std::vector<std::byte> PatternBytes(std::size_t count, unsigned seed) {
  std::vector<std::byte> bytes(count);
  unsigned value = seed;
  for (auto& byte : bytes) {
    value = value * 1103515245u + 12345u;
    // The lowest bits of this generator repeat in short cycles, so bits 16 to 23 are used. Seed 1
    // gives 1103527590, shifted 16838, and so the first byte 0xC6.
    byte = static_cast<std::byte>(value >> 16);
  }
  return bytes;
}

}  // namespace tarvik::test
