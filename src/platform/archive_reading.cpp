// Reading archives through libarchive: from a ReadableFile, into memory, never to disk.
#include "platform/archive_reading.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "platform/dos_date.h"
#include "platform/read_error.h"

namespace tarvik::platform {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only the name's letters are lowered, so `suffix` has to be given in lower case: "MAPS.ZIP" ends
// with ".zip", but no name ends with ".ZIP".
bool EndsWithIgnoringCase(std::string_view name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  const auto tail = name.substr(name.size() - suffix.size());
  return std::equal(tail.begin(), tail.end(), suffix.begin(),
                    [](char a, char b) { return Lower(a) == b; });
}

// Just the end of a name is compared, so the compressed tars stand here with their full double
// suffix; a lone "notes.gz" is no archive.
constexpr std::array kArchiveSuffixes = {".zip",    ".7z",   ".tar",    ".tar.gz",  ".tgz",
                                         ".tar.bz2", ".tbz2", ".tar.xz", ".txz",     ".tar.zst",
                                         ".tzst"};

/// libarchive's text for its last error, or a general one.
std::string ErrorOf(::archive* archive) {
  const char* text = archive_error_string(archive);
  return text && *text ? text : "unreadable archive";
}

// Compares whole steps between slashes, so "a/../b" is caught while "a..b" passes.
bool HasStepOutside(std::string_view name) {
  if (name.starts_with('/')) return true;
  std::size_t start = 0;
  while (start <= name.size()) {
    // Without a further slash, find gives npos and min turns it into the end of the name. In
    // "a/.." the first step ends at 1, the second runs from 2 to 4 and is "..".
    const std::size_t end = std::min(name.find('/', start), name.size());
    if (name.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

/// The archive's bytes as libarchive asks for them: read, seek (which lets the zip reader
/// take the central directory at the end) and skip, all through ReadAt.
struct ArchiveReading::Source {
  std::unique_ptr<ReadableFile> file;
  std::int64_t offset = 0;
  std::vector<std::byte> block;
  std::optional<std::string> deviceError;

  static la_ssize_t Read(::archive* archive, void* data, const void** out) {
    auto& source = *static_cast<Source*>(data);
    try {
      // A count of 0 tells libarchive that the data has ended. The block belongs to the Source, so
      // the pointer handed out stays good after this call returns.
      const std::size_t got = source.file->ReadAt(source.offset, source.block);
      source.offset += static_cast<std::int64_t>(got);
      *out = source.block.data();
      return static_cast<la_ssize_t>(got);
    } catch (const ReadError& error) {
      // The exception must not travel through libarchive's C code, so it becomes a return value
      // here. The text is kept twice: in deviceError, which tells a failing disk from a damaged
      // archive, and in libarchive, where ErrorOf finds it.
      source.deviceError = error.what();
      archive_set_error(archive, EIO, "%s", error.what());
      return -1;
    }
  }

  static la_int64_t Seek(::archive*, void* data, la_int64_t offset, int whence) {
    auto& source = *static_cast<Source*>(data);
    const std::int64_t size = source.file->Size();
    const std::int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? source.offset : size;
    // Keeps the offset within the file. With 1000 bytes, SEEK_END and -22 lead to 978, and
    // SEEK_SET with 1200 stops at 1000.
    source.offset = std::clamp<std::int64_t>(base + offset, 0, size);
    return source.offset;
  }

  static la_int64_t Skip(::archive*, void* data, la_int64_t request) {
    auto& source = *static_cast<Source*>(data);
    // Never steps past the end: at offset 900 of 1000 bytes, a request for 300 moves 100, and that
    // is the step reported back.
    const std::int64_t step = std::clamp<std::int64_t>(request, 0, source.file->Size() - source.offset);
    source.offset += step;
    return step;
  }
};

bool IsArchiveName(std::string_view name) {
  return std::any_of(kArchiveSuffixes.begin(), kArchiveSuffixes.end(),
                     [&](std::string_view suffix) { return EndsWithIgnoringCase(name, suffix); });
}

bool IsZipName(std::string_view name) { return EndsWithIgnoringCase(name, ".zip"); }

std::optional<MemberPath> SplitMemberPath(std::string_view path) {
  // A separator after something that is no archive's name is passed over: "a!/b.zip!/c.pud" splits
  // into "a!/b.zip" and "c.pud". Later separators stay in the member's name, so "a.zip!/b.zip!/c"
  // gives the member "b.zip!/c".
  for (std::size_t at = path.find(kMemberSeparator); at != std::string_view::npos;
       at = path.find(kMemberSeparator, at + 1)) {
    if (IsArchiveName(path.substr(0, at)))
      return MemberPath{std::string(path.substr(0, at)),
                        std::string(path.substr(at + kMemberSeparator.size()))};
  }
  return std::nullopt;
}

std::string JoinMemberPath(std::string_view archive, std::string_view member) {
  std::string path(archive);
  path += kMemberSeparator;
  path += member;
  return path;
}

std::optional<std::string> WhyNotReadable(const ArchiveMember& member) {
  // The name is judged before the kind, so a link or folder with such a name gets this reason too.
  if (HasStepOutside(member.name)) return "Name leads outside the archive, not read";
  switch (member.kind) {
    case MemberKind::Link: return "Link inside the archive, not followed";
    case MemberKind::Folder: return "Is a directory";
    case MemberKind::Other: return kNotRegularFile;
    case MemberKind::File: break;
  }
  if (member.encrypted) return "Encrypted inside the archive; Tarvik asks no passphrase";
  return std::nullopt;
}

ArchiveReading::ArchiveReading(std::unique_ptr<ReadableFile> file, std::size_t blockBytes)
    : source_(std::make_unique<Source>()), archive_(archive_read_new()) {
  source_->file = std::move(file);
  source_->block.resize(blockBytes);
  // The formats and filters are named one by one: "all" would also run external programs
  // for rare compressions, and take in formats nobody passes maps around in.
  archive_read_support_format_zip(archive_);
  archive_read_support_format_7zip(archive_);
  archive_read_support_format_tar(archive_);
  archive_read_support_filter_gzip(archive_);
  archive_read_support_filter_bzip2(archive_);
  archive_read_support_filter_xz(archive_);
  archive_read_support_filter_zstd(archive_);
  // libarchive keeps this bare pointer and passes it to each callback. The Source lives on the
  // heap, owned by source_, so its address holds for the whole pass.
  archive_read_set_callback_data(archive_, source_.get());
  archive_read_set_read_callback(archive_, &Source::Read);
  archive_read_set_seek_callback(archive_, &Source::Seek);
  archive_read_set_skip_callback(archive_, &Source::Skip);
  // The formats, filters and callbacks have to be set before this call, which already reads from
  // the file to recognise the filters. A failure stays in problem_ and makes the first Next()
  // return false.
  if (archive_read_open1(archive_) != ARCHIVE_OK) problem_ = ErrorOf(archive_);
}

// Runs before the members are destroyed, so the Source is still there for libarchive while it
// closes.
ArchiveReading::~ArchiveReading() { archive_read_free(archive_); }

const std::optional<std::string>& ArchiveReading::DeviceError() const { return source_->deviceError; }

bool ArchiveReading::Next() {
  if (problem_) return false;
  ::archive_entry* entry = nullptr;
  const int status = archive_read_next_header(archive_, &entry);
  if (status == ARCHIVE_EOF) return false;
  // Worse results have lower codes, so a member that only drew a warning is still taken, while
  // ARCHIVE_FAILED and ARCHIVE_FATAL end the pass.
  if (status < ARCHIVE_WARN) {
    problem_ = ErrorOf(archive_);
    return false;
  }
  ++passed_;
  memberRead_ = false;
  // Clears the size and date of the previous member, which are set below only where the header has
  // them.
  member_ = {};
  const char* name = archive_entry_pathname_utf8(entry);
  // The UTF-8 form is null when the stored name cannot be converted; the name is then taken as it
  // stands.
  if (!name) name = archive_entry_pathname(entry);
  member_.name = name ? name : "";
  // Asked before the file type, because a hard link in a tar can carry the type of a regular file.
  if (archive_entry_hardlink(entry)) {
    member_.kind = MemberKind::Link;
  } else {
    switch (archive_entry_filetype(entry)) {
      // A type of 0 means that the archive recorded none; such a member counts as a file.
      case 0:
      case AE_IFREG: member_.kind = MemberKind::File; break;
      case AE_IFDIR: member_.kind = MemberKind::Folder; break;
      case AE_IFLNK: member_.kind = MemberKind::Link; break;
      default: member_.kind = MemberKind::Other; break;
    }
  }
  if (archive_entry_size_is_set(entry)) member_.size = archive_entry_size(entry);
  if (archive_entry_mtime_is_set(entry)) member_.dosDate = PackDosDateTime(archive_entry_mtime(entry));
  member_.encrypted = archive_entry_is_encrypted(entry) != 0;
  return true;
}

MemberBytes ArchiveReading::Read(std::size_t limit) {
  MemberBytes result;
  if (memberRead_ || problem_) {
    result.problem = "read already";
    return result;
  }
  memberRead_ = true;
  if (member_.size && *member_.size > static_cast<std::int64_t>(limit)) {
    result.beyondLimit = true;
    return result;
  }
  // The one byte more tells a member that just fits from a longer one: with a limit of 100, a
  // member of 100 bytes ends at 100, a longer one stops at 101. `limit` must be below the largest
  // std::size_t for this sum to hold.
  const std::size_t wanted = limit + 1;
  // One byte above the declared size leaves room for the read that returns 0, so an honest header
  // needs no second allocation.
  result.bytes.resize(std::min<std::size_t>(wanted, member_.size ? *member_.size + 1 : 64 * 1024));
  std::size_t done = 0;
  for (;;) {
    if (done == result.bytes.size()) {
      if (done == wanted) break;
      // The declared size is only a first guess. Declared as 1000 with a limit of 5000, a longer
      // member grows the buffer from 1001 to 2002, 4004 and at last 5001.
      result.bytes.resize(std::min(wanted, done * 2));
    }
    const la_ssize_t got = archive_read_data(archive_, result.bytes.data() + done, result.bytes.size() - done);
    if (got == 0) break;
    if (got < 0) {
      result.bytes.clear();
      result.problem = ErrorOf(archive_);
      // Only a fatal error ends the whole pass; after a lesser one Next() can still try the
      // following member.
      if (got == ARCHIVE_FATAL) problem_ = result.problem;
      return result;
    }
    done += static_cast<std::size_t>(got);
  }
  result.bytes.resize(done);
  result.beyondLimit = done > limit;
  return result;
}

ArchiveListing ListArchive(std::unique_ptr<ReadableFile> file) {
  ArchiveListing listing;
  // A listing of a zip reads little more than each member's header, one seek apart.
  ArchiveReading reading(std::move(file), 16 * 1024);
  while (reading.Next()) listing.members.push_back(reading.Member());
  // Next() returns false both at the end and on damage; only this tells a full listing from one
  // cut short.
  listing.problem = reading.Problem();
  return listing;
}

}  // namespace tarvik::platform
