#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

struct archive;

namespace tarvik::platform {

/// True for the names of archives that are read as folders, without regard to case: .zip,
/// .7z, .tar and the compressed tars (.tar.gz, .tgz, .tar.bz2, .tbz2, .tar.xz, .txz,
/// .tar.zst, .tzst).
bool IsArchiveName(std::string_view name);

/// True for the name of a zip (.zip, without regard to case): its members are read each by
/// itself, in any order, where the other archives are one stream read from its start.
bool IsZipName(std::string_view name);

/// Between an archive's path and a member's name inside it: "maps.zip!/war/forest.pud".
inline constexpr std::string_view kMemberSeparator = "!/";

/// An archive's path and the name of one member inside it.
struct MemberPath {
  std::string archive;
  std::string member;
};

/// "maps.zip!/war/forest.pud" split at the first separator that follows an archive's name;
/// nothing for a path without one.
std::optional<MemberPath> SplitMemberPath(std::string_view path);

/// The path that names `member` of `archive`.
std::string JoinMemberPath(std::string_view archive, std::string_view member);

/// What a member of an archive is.
enum class MemberKind { File, Folder, Link, Other };

/// One member, as the archive's headers describe it.
struct ArchiveMember {
  std::string name;                 ///< as stored (UTF-8 where the archive says so), raw bytes
  MemberKind kind = MemberKind::File;
  std::optional<std::int64_t> size; ///< as declared; absent where the header does not say
  std::int32_t dosDate = -1;        ///< last write, packed in DOS form; −1 when unknown
  bool encrypted = false;
};

/// Why a member is not read although its name asks for it, or nothing. Nothing is ever
/// extracted, but a name that would lead outside the archive (absolute, or with a ".."
/// step) marks an archive made to attack, and front ends that use the name for anything
/// later must never meet one; links are not followed; only regular files hold bytes.
std::optional<std::string> WhyNotReadable(const ArchiveMember& member);

/// A member's bytes as far as a reading took them.
struct MemberBytes {
  std::vector<std::byte> bytes;
  /// The member goes on past the limit of the reading; `bytes` holds at most limit + 1.
  bool beyondLimit = false;
  /// Why the bytes could not all be read (damaged, truncated, encrypted); `bytes` is then
  /// empty.
  std::optional<std::string> problem;
};

/// One pass through an archive, member by member, in the archive's own order, reading it
/// through `file` and never writing anything anywhere. Zip, 7z and tar (plain, gzip,
/// bzip2, xz, zstd) are read; no external program is ever run and no passphrase asked.
/// A damaged archive ends the pass with a reason; the members before the damage stay
/// readable. Not for two threads at once.
class ArchiveReading {
 public:
  /// Reads `file` in blocks of `blockBytes`: large blocks read members quickly, small ones
  /// serve a pass that only lists.
  explicit ArchiveReading(std::unique_ptr<ReadableFile> file, std::size_t blockBytes = 256 * 1024);
  ~ArchiveReading();
  ArchiveReading(const ArchiveReading&) = delete;
  ArchiveReading& operator=(const ArchiveReading&) = delete;

  /// Goes on to the next member; false at the end of the archive or where the archive
  /// cannot be read further (then Problem() says why).
  bool Next();
  /// The member Next() went to.
  const ArchiveMember& Member() const { return member_; }
  /// How many members Next() has gone to.
  std::size_t MembersPassed() const { return passed_; }
  /// Why the pass ended before the end of the archive, or nothing.
  const std::optional<std::string>& Problem() const { return problem_; }

  /// Reads the current member's bytes, at most `limit` + 1 of them: a member larger than
  /// `limit` is not decompressed further, whatever its header declared, and one whose
  /// header declares more than `limit` is not read at all (beyondLimit, no bytes). This
  /// bounds the memory and the time a zip bomb can take. Once per member.
  MemberBytes Read(std::size_t limit);

  /// The failure of the device under the archive, if one happened: the archive is then
  /// not damaged, the disk is.
  const std::optional<std::string>& DeviceError() const;

 private:
  struct Source;
  std::unique_ptr<Source> source_;
  ::archive* archive_ = nullptr;
  ArchiveMember member_;
  std::size_t passed_ = 0;
  bool memberRead_ = false;
  std::optional<std::string> problem_;
};

/// The members of an archive, from one pass of ArchiveReading.
struct ArchiveListing {
  std::vector<ArchiveMember> members;
  /// Why the listing stopped before the end of the archive, or nothing.
  std::optional<std::string> problem;
};

ArchiveListing ListArchive(std::unique_ptr<ReadableFile> file);

}  // namespace tarvik::platform
