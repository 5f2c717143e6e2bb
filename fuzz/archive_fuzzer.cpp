// libFuzzer target: arbitrary bytes as an archive (zip, 7z, tar, compressed tar), read as
// tarvik-info -r reads one: listed, then each member with a user file's name examined
// through the file system that opens archive members.
//
// Besides crashes and sanitizer reports it stops on a broken promise of the archive
// reading: more bytes of a member than one past the limit, a read error although the
// file system under the archive never fails, or a member that listed as a readable user
// file but examined as something other than what its bytes make it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <span>
#include <string>

#include "core/user_file_reader.h"
#include "examine/examination.h"
#include "one_file_system.h"
#include "platform/archive_file_system.h"

namespace {

constexpr const char* kArchive = "fuzz/input.zip";
/// Members examined at most: enough for every branch, few enough for a quick execution.
constexpr std::size_t kMostMembers = 16;
constexpr auto kLimit = static_cast<std::size_t>(tarvik::kLargestUserFile);

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "tarvik_archive_fuzz: %s\n", what.c_str());
  std::abort();
}

bool IsUserFileName(const std::string& name) {
  const auto lower = [&](std::size_t from) {
    std::string tail = name.substr(from);
    for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return tail;
  };
  return name.size() >= 4 && (lower(name.size() - 4) == ".pud" || lower(name.size() - 4) == ".sav");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::byte> bytes{reinterpret_cast<const std::byte*>(data), size};
  tarvik::fuzz::OneFileSystem underneath(bytes);

  // Every member's bytes, as far as the limit lets them be read.
  {
    std::string whyNot;
    tarvik::platform::ArchiveReading reading(underneath.OpenForReading(kArchive, whyNot));
    for (std::size_t members = 0; members < kMostMembers && reading.Next(); ++members) {
      const tarvik::platform::MemberBytes read = reading.Read(kLimit);
      if (read.bytes.size() > kLimit + 1) Fail("a member read past the limit");
      if (read.problem && !read.bytes.empty()) Fail("a member that failed kept bytes");
    }
    if (reading.DeviceError()) Fail("a device error from bytes in memory");
  }

  // The examination of each user file, as tarvik-info -r does it.
  tarvik::platform::ArchiveFileSystem fileSystem(underneath, kLimit);
  const tarvik::platform::ArchiveListing listing = fileSystem.List(kArchive);
  std::size_t examined = 0;
  // A name given twice is one path, which opens the first member of that name: each path
  // is examined once, by its first member, as the front ends list them.
  std::set<std::string> names;
  for (const tarvik::platform::ArchiveMember& member : listing.members) {
    if (examined == kMostMembers) break;
    if (member.kind == tarvik::platform::MemberKind::Folder || !IsUserFileName(member.name) ||
        !names.insert(member.name).second)
      continue;
    ++examined;
    const std::string path = tarvik::platform::JoinMemberPath(kArchive, member.name);
    const tarvik::examine::Examination examination =
        tarvik::examine::Examine(path, fileSystem, {}, tarvik::examine::Drawing::CountsOnly);
    if (examination.readError) Fail("read error on bytes in memory: " + *examination.readError);
    if (!examination.result) Fail("an examination without a result");
    if (*examination.result == tarvik::TReadResult::CannotOpen && !examination.openError)
      Fail("a member that cannot be opened without a reason");
    if (tarvik::platform::WhyNotReadable(member) && *examination.result != tarvik::TReadResult::CannotOpen)
      Fail("a member that may not be read was examined");
  }
  return 0;
}
