#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tarvik::samples {

/// One member of an archive to build.
struct ArchiveEntry {
  enum class Kind { File, Folder, SymbolicLink, Device };
  std::string name;
  std::vector<std::byte> bytes;  ///< a file's contents
  Kind kind = Kind::File;
  std::string linkTarget;        ///< a symbolic link's target
  /// The header declares the size (false: a zip member streams with its size after its
  /// data, where a reading without the central directory cannot see it in advance).
  bool declareSize = true;
  /// Files of one size: the contents of one are repeated up to this many bytes, so that a
  /// large member (a zip bomb) costs no memory to describe. 0: `bytes` as they are.
  std::size_t repeatTo = 0;
};

/// A file, a folder and a symbolic link to build, by name.
inline ArchiveEntry FileEntry(std::string name, std::vector<std::byte> bytes) {
  ArchiveEntry entry;
  entry.name = std::move(name);
  entry.bytes = std::move(bytes);
  return entry;
}
inline ArchiveEntry FolderEntry(std::string name) {
  ArchiveEntry entry;
  entry.name = std::move(name);
  entry.kind = ArchiveEntry::Kind::Folder;
  return entry;
}
inline ArchiveEntry LinkEntry(std::string name, std::string target) {
  ArchiveEntry entry;
  entry.name = std::move(name);
  entry.kind = ArchiveEntry::Kind::SymbolicLink;
  entry.linkTarget = std::move(target);
  return entry;
}

/// The kind of archive to build.
enum class ArchiveFormat { ZipStored, ZipDeflated, SevenZip, TarGz, Tar };

/// An archive's bytes, written in memory through libarchive (for tests, benchmarks and fuzz
/// seeds: Tarvik itself never writes one). `passphrase` encrypts the zip members with
/// `encryption` ("zipcrypt", "aes128" or "aes256").
std::vector<std::byte> BuildArchive(ArchiveFormat format, const std::vector<ArchiveEntry>& entries,
                                    const std::string& passphrase = {},
                                    const std::string& encryption = "zipcrypt");

}  // namespace tarvik::samples
