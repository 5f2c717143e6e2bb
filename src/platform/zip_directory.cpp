// The zip format as PKWARE's APPNOTE describes it: an end record, the central directory
// it points to, and before each member's data a local header that repeats the directory's
// fields.
#include "platform/zip_directory.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <span>

#include "platform/archive_reading.h"
#include "platform/dos_date.h"

namespace tarvik::platform {
namespace {

constexpr std::uint32_t kEndRecord = 0x06054b50, kZip64Locator = 0x07064b50, kCentralEntry = 0x02014b50,
                        kLocalHeader = 0x04034b50;
constexpr std::size_t kEndRecordBytes = 22, kCentralEntryBytes = 46, kLocalHeaderBytes = 30;
constexpr std::uint16_t kStored = 0, kDeflated = 8;
constexpr std::uint16_t kEncrypted = 0x0001, kStrongEncryption = 0x0040, kUtf8Names = 0x0800;
constexpr std::uint16_t kExtendedTime = 0x5455, kUnixIds = 0x7875;

std::uint16_t U16(std::span<const std::byte> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(std::to_integer<unsigned>(bytes[at]) | std::to_integer<unsigned>(bytes[at + 1]) << 8);
}
std::uint32_t U32(std::span<const std::byte> bytes, std::size_t at) {
  return U16(bytes, at) | static_cast<std::uint32_t>(U16(bytes, at + 2)) << 16;
}

/// How many of `count` bytes at `offset` the file holds: a size in a damaged header must not
/// allocate what is not there.
std::size_t BytesThere(const ReadableFile& file, std::int64_t offset, std::size_t count) {
  const std::int64_t left = std::max<std::int64_t>(file.Size() - offset, 0);
  return static_cast<std::size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(count)));
}

/// Up to `count` bytes of the archive's own records at `offset`.
std::vector<std::byte> ReadBytes(ReadableFile& file, std::int64_t offset, std::size_t count) {
  std::vector<std::byte> bytes(BytesThere(file, offset, count));
  bytes.resize(file.ReadAt(offset, bytes));
  return bytes;
}

/// Up to `count` bytes of a member's data at `offset`, placed for the kernel's copy.
FileBytes ReadData(ReadableFile& file, std::int64_t offset, std::size_t count) {
  FileBytes bytes(BytesThere(file, offset, count), offset);
  bytes.Shrink(file.ReadAt(offset, bytes.span()));
  return bytes;
}

/// The modification time that an extra field tells, as libarchive takes it: the extended
/// timestamp's (0x5455). False for an extra field with any other kind of block but the Unix
/// owner's (0x7875), whose meaning libarchive might read differently, or a broken one.
bool ReadExtraField(std::span<const std::byte> extra, std::optional<std::uint32_t>& modified) {
  std::size_t at = 0;
  while (at + 4 <= extra.size()) {
    const std::uint16_t id = U16(extra, at), length = U16(extra, at + 2);
    if (at + 4 + length > extra.size()) return false;
    const auto data = extra.subspan(at + 4, length);
    if (id == kExtendedTime) {
      if (length >= 1 && (std::to_integer<unsigned>(data[0]) & 1) != 0) {
        if (length < 5) return false;
        modified = U32(data, 1);
      }
    } else if (id != kUnixIds) {
      return false;
    }
    at += 4 + length;
  }
  return at == extra.size();
}

/// The member's time packed as the archive reading packs libarchive's: a zip's DOS fields
/// turned into a moment in local time first, as libarchive turns them.
std::int32_t DosDateOf(std::uint16_t time, std::uint16_t date, std::optional<std::uint32_t> modified) {
  if (modified) return PackDosDateTime(static_cast<std::time_t>(static_cast<std::int32_t>(*modified)));
  std::tm local{};
  local.tm_year = ((date >> 9) & 0x7f) + 80;
  local.tm_mon = ((date >> 5) & 0x0f) - 1;
  local.tm_mday = date & 0x1f;
  local.tm_hour = (time >> 11) & 0x1f;
  local.tm_min = (time >> 5) & 0x3f;
  local.tm_sec = (time << 1) & 0x3e;
  local.tm_isdst = -1;
  return PackDosDateTime(std::mktime(&local));
}

struct DecompressorFree {
  void operator()(libdeflate_decompressor* decompressor) const { libdeflate_free_decompressor(decompressor); }
};

}  // namespace

std::optional<ZipDirectory> ZipDirectory::Read(ReadableFile& file) {
  const std::int64_t size = file.Size();
  if (size < static_cast<std::int64_t>(kEndRecordBytes)) return std::nullopt;
  // The end record closes the file, behind a comment of up to 65,535 bytes.
  const std::size_t tailBytes = static_cast<std::size_t>(std::min<std::int64_t>(size, kEndRecordBytes + 0xFFFF));
  const std::int64_t tailStart = size - static_cast<std::int64_t>(tailBytes);
  const std::vector<std::byte> tail = ReadBytes(file, tailStart, tailBytes);
  if (tail.size() != tailBytes) return std::nullopt;
  std::optional<std::size_t> end;
  for (std::size_t at = tailBytes - kEndRecordBytes + 1; at-- > 0;) {
    if (U32(tail, at) == kEndRecord && at + kEndRecordBytes + U16(tail, at + 20) == tailBytes) {
      end = at;
      break;
    }
  }
  if (!end) return std::nullopt;
  const std::span<const std::byte> record(tail.data() + *end, kEndRecordBytes);
  const std::uint16_t entryCount = U16(record, 10);
  const std::uint32_t directoryBytes = U32(record, 12), directoryStart = U32(record, 16);
  // Archives of several disks and zip64 ones are libarchive's.
  if (U16(record, 4) != 0 || U16(record, 6) != 0 || entryCount != U16(record, 8) || entryCount == 0xFFFF ||
      directoryBytes == 0xFFFFFFFF || directoryStart == 0xFFFFFFFF ||
      (*end >= 20 && U32(tail, *end - 20) == kZip64Locator) ||
      std::int64_t{directoryStart} + directoryBytes > tailStart + static_cast<std::int64_t>(*end))
    return std::nullopt;

  const std::vector<std::byte> directory = ReadBytes(file, directoryStart, directoryBytes);
  if (directory.size() != directoryBytes) return std::nullopt;
  ZipDirectory result;
  std::size_t at = 0;
  for (std::uint16_t i = 0; i < entryCount; ++i) {
    if (at + kCentralEntryBytes > directory.size() || U32(directory, at) != kCentralEntry) return std::nullopt;
    const std::span<const std::byte> fields(directory.data() + at, kCentralEntryBytes);
    const std::uint16_t nameBytes = U16(fields, 28), extraBytes = U16(fields, 30), commentBytes = U16(fields, 32);
    const std::size_t next = at + kCentralEntryBytes + nameBytes + extraBytes + commentBytes;
    if (next > directory.size()) return std::nullopt;
    const auto* nameStart = reinterpret_cast<const char*>(directory.data() + at + kCentralEntryBytes);
    std::string name(nameStart, nameBytes);

    Entry entry;
    const std::uint16_t flags = U16(fields, 8);
    entry.method = U16(fields, 10);
    entry.crc = U32(fields, 16);
    entry.compressedSize = U32(fields, 20);
    entry.size = U32(fields, 24);
    entry.localHeader = U32(fields, 42);
    std::optional<std::uint32_t> modified;
    const bool plainExtra =
        ReadExtraField(std::span(directory).subspan(at + kCentralEntryBytes + nameBytes, extraBytes), modified);
    entry.dosDate = DosDateOf(U16(fields, 12), U16(fields, 14), modified);
    const std::uint32_t attributes = U32(fields, 38);
    const std::uint32_t unixType = (attributes >> 16) & 0170000;
    const bool madeOnUnix = (U16(fields, 4) >> 8) == 3;
    const bool asciiName = std::all_of(name.begin(), name.end(), [](char c) { return (c & 0x80) == 0; });
    entry.servable = plainExtra && (flags & (kEncrypted | kStrongEncryption)) == 0 &&
                     (entry.method == kStored || entry.method == kDeflated) &&
                     (entry.method != kStored || entry.compressedSize == entry.size) &&
                     ((flags & kUtf8Names) != 0 || asciiName) && !name.empty() && !name.ends_with('/') &&
                     (attributes & 0x10) == 0 && (!madeOnUnix || unixType == 0 || unixType == 0100000) &&
                     !WhyNotReadable({name, MemberKind::File, entry.size, -1, false});
    // A name given twice is libarchive's: which one it opens depends on its pass.
    const auto [found, added] = result.entries_.try_emplace(std::move(name), entry);
    if (!added) found->second.servable = false;
    at = next;
  }
  return result;
}

std::optional<ZipDirectory::Member> ZipDirectory::ReadMember(ReadableFile& file, const std::string& name,
                                                             std::size_t limit) const {
  const auto found = entries_.find(name);
  if (found == entries_.end() || !found->second.servable) return std::nullopt;
  const Entry& entry = found->second;
  Member member;
  member.size = entry.size;
  member.dosDate = entry.dosDate;

  // The local header must tell what the directory tells: the same name, method and time
  // (also for a member too large to be read, whose answer rests on them as well).
  const std::vector<std::byte> header = ReadBytes(file, entry.localHeader, kLocalHeaderBytes + name.size());
  if (header.size() != kLocalHeaderBytes + name.size() || U32(header, 0) != kLocalHeader ||
      U16(header, 8) != entry.method || U16(header, 26) != name.size() ||
      std::memcmp(header.data() + kLocalHeaderBytes, name.data(), name.size()) != 0 ||
      (U16(header, 6) & (kEncrypted | kStrongEncryption)) != 0)
    return std::nullopt;
  const std::uint16_t extraBytes = U16(header, 28);
  const std::int64_t extraStart = std::int64_t{entry.localHeader} + kLocalHeaderBytes + static_cast<std::int64_t>(name.size());
  std::optional<std::uint32_t> modified;
  const std::vector<std::byte> extra = ReadBytes(file, extraStart, extraBytes);
  if (extra.size() != extraBytes || !ReadExtraField(extra, modified) ||
      DosDateOf(U16(header, 10), U16(header, 12), modified) != entry.dosDate)
    return std::nullopt;

  if (entry.size > limit) return member;
  const std::int64_t dataStart = extraStart + extraBytes;
  if (entry.method == kStored) {
    member.bytes = ReadData(file, dataStart, entry.size);
    if (member.bytes.size() != entry.size) return std::nullopt;
  } else {
    const FileBytes compressed = ReadData(file, dataStart, entry.compressedSize);
    if (compressed.size() != entry.compressedSize) return std::nullopt;
    const std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(libdeflate_alloc_decompressor());
    if (!decompressor) return std::nullopt;
    member.bytes = FileBytes(entry.size);
    std::size_t produced = 0;
    if (libdeflate_deflate_decompress(decompressor.get(), compressed.data(), compressed.size(), member.bytes.data(),
                                      member.bytes.size(), &produced) != LIBDEFLATE_SUCCESS ||
        produced != entry.size)
      return std::nullopt;
  }
  if (libdeflate_crc32(0, member.bytes.data(), member.bytes.size()) != entry.crc) return std::nullopt;
  return member;
}

}  // namespace tarvik::platform
