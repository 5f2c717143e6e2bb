/*
 * Builds an archive in memory by driving libarchive's writer, whose output a callback gathers in a
 * growing buffer. The format comes first, then encryption, then the opening; each member follows
 * as a header and, for files, its data, and closing completes the archive. Any failed step becomes
 * an exception, and both libarchive handles are freed before it leaves.
 */
#include "samples/archive_builder.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <stdexcept>

namespace tarvik::samples {
namespace {

// libarchive's codes fall with severity, so warnings pass and only ARCHIVE_FAILED and
// ARCHIVE_FATAL throw.
void Check(int status, ::archive* archive, const char* what) {
  if (status < ARCHIVE_WARN)
    throw std::runtime_error(std::string(what) + ": " + (archive_error_string(archive) ? archive_error_string(archive) : "?"));
}

/// A growing buffer that libarchive writes into.
struct Sink {
  std::vector<std::byte> bytes;
  // Returning the full length tells libarchive that the whole block was taken.
  static la_ssize_t Write(::archive*, void* data, const void* buffer, std::size_t length) {
    auto& sink = *static_cast<Sink*>(data);
    const auto* from = static_cast<const std::byte*>(buffer);
    sink.bytes.insert(sink.bytes.end(), from, from + length);
    return static_cast<la_ssize_t>(length);
  }
};

void SetFormat(::archive* archive, ArchiveFormat format) {
  switch (format) {
    case ArchiveFormat::ZipStored:
      Check(archive_write_set_format_zip(archive), archive, "zip");
      // The option addresses the zip writer by name, so the format has to be set before it.
      Check(archive_write_set_options(archive, "zip:compression=store"), archive, "store");
      break;
    case ArchiveFormat::ZipDeflated:
      Check(archive_write_set_format_zip(archive), archive, "zip");
      Check(archive_write_set_options(archive, "zip:compression=deflate"), archive, "deflate");
      break;
    case ArchiveFormat::SevenZip: Check(archive_write_set_format_7zip(archive), archive, "7z"); break;
    case ArchiveFormat::TarGz:
      Check(archive_write_set_format_pax_restricted(archive), archive, "tar");
      Check(archive_write_add_filter_gzip(archive), archive, "gzip");
      break;
    case ArchiveFormat::Tar: Check(archive_write_set_format_pax_restricted(archive), archive, "tar"); break;
  }
}

}  // namespace

std::vector<std::byte> BuildArchive(ArchiveFormat format, const std::vector<ArchiveEntry>& entries,
                                    const std::string& passphrase, const std::string& encryption) {
  // Outside the try block: freeing the archive after a failure may still write to it.
  Sink sink;
  ::archive* archive = archive_write_new();
  ::archive_entry* entry = archive_entry_new();
  try {
    SetFormat(archive, format);
    if (!passphrase.empty()) {
      Check(archive_write_set_options(archive, ("zip:encryption=" + encryption).c_str()), archive, "encryption");
      Check(archive_write_set_passphrase(archive, passphrase.c_str()), archive, "passphrase");
    }
    archive_write_set_bytes_in_last_block(archive, 1);  // no padding after the archive
    Check(archive_write_open(archive, &sink, nullptr, &Sink::Write, nullptr), archive, "open");
    for (const ArchiveEntry& member : entries) {
      // One entry serves all members; clearing it keeps a link target, size or device number from
      // carrying over to the next.
      archive_entry_clear(entry);
      archive_entry_set_pathname(entry, member.name.c_str());
      archive_entry_set_mtime(entry, 946728000, 0);  // 1 January 2000, noon
      // A file without contents stays empty whatever repeatTo says, since repeating nothing would
      // never end the loop below. Otherwise 1000 bytes with repeatTo 2500 are written as 1000,
      // 1000 and 500; a repeatTo below the contents' size cuts nothing.
      const std::size_t size = member.bytes.empty() ? 0 : std::max(member.repeatTo, member.bytes.size());
      switch (member.kind) {
        case ArchiveEntry::Kind::File:
          archive_entry_set_filetype(entry, AE_IFREG);
          archive_entry_set_perm(entry, 0644);
          if (member.declareSize) archive_entry_set_size(entry, static_cast<la_int64_t>(size));
          else archive_entry_unset_size(entry);
          break;
        case ArchiveEntry::Kind::Folder:
          archive_entry_set_filetype(entry, AE_IFDIR);
          archive_entry_set_perm(entry, 0755);
          break;
        case ArchiveEntry::Kind::SymbolicLink:
          archive_entry_set_filetype(entry, AE_IFLNK);
          archive_entry_set_perm(entry, 0777);
          archive_entry_set_symlink(entry, member.linkTarget.c_str());
          break;
        case ArchiveEntry::Kind::Device:
          archive_entry_set_filetype(entry, AE_IFCHR);
          archive_entry_set_perm(entry, 0644);
          archive_entry_set_rdev(entry, makedev(1, 3));
          break;
      }
      Check(archive_write_header(archive, entry), archive, "header");
      if (member.kind != ArchiveEntry::Kind::File) continue;
      for (std::size_t done = 0; done < size;) {
        const std::size_t piece = std::min(member.bytes.size(), size - done);
        // The call returns a byte count or a negative code; passing ARCHIVE_FATAL makes Check
        // throw for any negative one.
        if (archive_write_data(archive, member.bytes.data(), piece) < 0) Check(ARCHIVE_FATAL, archive, "data");
        done += piece;
      }
    }
    // Closing writes what ends the archive, such as a zip's central directory, so its status
    // counts as much as a write's.
    Check(archive_write_close(archive), archive, "close");
  } catch (...) {
    archive_entry_free(entry);
    archive_write_free(archive);
    throw;
  }
  archive_entry_free(entry);
  archive_write_free(archive);
  // A member of a local is not moved implicitly; without std::move the bytes would be copied.
  return std::move(sink.bytes);
}

}  // namespace tarvik::samples
