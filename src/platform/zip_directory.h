#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/file_bytes.h"
#include "platform/file_system.h"

namespace tarvik::platform {

/// A zip's central directory, for reading its plain members straight from the archive's
/// bytes: one read of a member's data, inflated by libdeflate and its CRC-32 checked with
/// the processor's carry-less multiply, where libarchive's pass takes a copy a block,
/// zlib's inflate and a CRC-32 a byte table at a time (three quarters of its time on a
/// stored zip of maps).
///
/// It serves only what it can answer exactly as libarchive would: members stored or
/// deflated, unencrypted, regular files with names that stay inside the archive, no larger
/// than the limit asked, whose bytes check out against the directory's CRC-32. Everything
/// else (other archives, zip64, damage, a failed check, a name given twice or told in
/// another encoding) it leaves to libarchive, which gives the reasons.
class ZipDirectory {
 public:
  /// The directory at the end of `file`; none where there is no plain one to read.
  static std::optional<ZipDirectory> Read(ReadableFile& file);

  /// A member's bytes, size and date, read straight from `file`.
  struct Member {
    FileBytes bytes;  ///< none for a member larger than the limit
    std::int64_t size = 0;         ///< as declared
    std::int32_t dosDate = -1;
  };

  /// The member named `name` read from `file` (the archive this directory was read from);
  /// one whose size is declared larger than `limit` is not read at all (no bytes), as
  /// ArchiveReading::Read does. None where it is not one this reading serves or its bytes
  /// fail their check: the caller then reads it through libarchive. Throws ReadError when
  /// the device fails.
  std::optional<Member> ReadMember(ReadableFile& file, const std::string& name, std::size_t limit) const;

 private:
  struct Entry {
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t size = 0;
    std::uint32_t localHeader = 0;
    std::int32_t dosDate = -1;
    bool servable = false;  ///< a plain file that this reading may serve
  };
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace tarvik::platform
