#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/native_path.h"

namespace tarvik::platform {

class FileBytes;

/// A file opened for a reading. It holds a shared lock (others may read, not write) for as
/// long as it lives, and closes itself when destroyed.
class ReadableFile {
 public:
  virtual ~ReadableFile() = default;

  /// Size in bytes, as found when the file was opened.
  virtual std::int64_t Size() const = 0;

  /// Last-write date and time in local time, packed in DOS form (date in the high word,
  /// time in the low word); −1 when it cannot be packed.
  virtual std::int32_t LastWriteDosDate() const = 0;

  /// Reads up to `out.size()` bytes at `offset`; fewer only where the file ends.
  /// Throws ReadError when the device fails.
  virtual std::size_t ReadAt(std::int64_t offset, std::span<std::byte> out) = 0;

  /// Moves all of the file's bytes into `into` where the file holds them in memory already
  /// (a member of an archive), which spares their copy; the file has nothing left to read
  /// then. False, and nothing moved, for a file that reads from elsewhere.
  virtual bool TakeBytes(FileBytes& /*into*/) { return false; }
};

/// What a folder entry is, as the file controls need to know it. Symbolic links count as
/// what they point to.
enum class EntryKind { File, Directory, Other };

/// One entry of a folder; the name is the raw bytes the kernel gives, never re-encoded.
struct DirectoryEntry {
  std::string Name;
  EntryKind Kind = EntryKind::Other;
};

/// What a path names, as a stat of it (following links) finds it.
struct FileStatus {
  EntryKind kind = EntryKind::Other;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;  ///< last modification, nanoseconds since 1970 (UTC)
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

/// One entry of a folder, with what a stat of it found where that was asked for.
struct StatusedEntry {
  DirectoryEntry entry;
  std::optional<FileStatus> status;
};

/// Why an open failed where the system has no word of its own.
inline constexpr const char* kLockedByAnotherProgram = "Locked by another program";
inline constexpr const char* kNotRegularFile = "Not a regular file";

/// Everything Tarvik asks of the file system. Paths are byte strings, never assumed to be
/// UTF-8, and taken as they are (a relative path from the working directory). An empty
/// path, one with a NUL inside, one of PATH_MAX bytes or more, or one with a name longer
/// than NAME_MAX fails every call and changes nothing. The real implementation talks to
/// the kernel; tests use an in-memory one that can also inject faults.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  /// The open test and the reading open folded into one descriptor: fails (nullptr) when
  /// the file cannot be opened for reading, is no regular file, or another program holds
  /// it locked, and then says why in `whyNot`: the system's text ("No such file or
  /// directory", "Permission denied", "Is a directory"), kNotRegularFile or
  /// kLockedByAnotherProgram. Never changes the file, its mode or its attributes.
  virtual std::unique_ptr<ReadableFile> OpenForReading(const std::string& path, std::string& whyNot) = 0;

  /// The same, for callers that need no reason.
  std::unique_ptr<ReadableFile> OpenForReading(const std::string& path) {
    std::string whyNot;
    return OpenForReading(path, whyNot);
  }

  /// True when `path` names an existing regular file.
  virtual bool FileExists(const std::string& path) = 0;

  /// The attribute word (see file_attributes.h); attr::kInvalid when the query fails.
  virtual std::uint32_t GetFileAttributes(const std::string& path) = 0;

  /// Sets read-only, hidden, system and archive of a regular file; every other bit of
  /// `attributes` is ignored. False when the change fails, and then the file is as it was.
  virtual bool SetFileAttributes(const std::string& path, std::uint32_t attributes) = 0;

  /// Removes a regular file for good; refuses (false) one whose attribute word says
  /// read-only, whoever asks. A delete that reports success is on the device.
  virtual bool DeleteFile(const std::string& path) = 0;

  /// Copies the regular file `from` to the new file `to`, never replacing anything (an
  /// existing `to`, `from` itself, a link to it). The copy gets the bytes, permission bits,
  /// last-write time and attribute word of the source. A copy that reports success is
  /// complete and on disk; a failed copy leaves nothing behind. Fails while another program
  /// holds `from` locked to write it.
  virtual bool CopyFile(const std::string& from, const std::string& to) = 0;

  /// Renames `from` to `to`, never replacing an existing file. Files only, and within one
  /// file system: a move elsewhere is a copy and then a delete, done by the caller. A
  /// rename that reports success is on the device.
  virtual bool MoveFile(const std::string& from, const std::string& to) = 0;

  /// The entries of `directory` in the file system's own order, without "." and "..". A
  /// folder that cannot be read gives no entries.
  virtual std::vector<DirectoryEntry> ListDirectory(const std::string& directory) = 0;

  /// True when `path` names a folder that can be entered.
  virtual bool IsEnterableDirectory(const std::string& path) = 0;

  /// The working directory as an absolute path of raw bytes: where a relative path starts
  /// and where the windows open.
  virtual std::string WorkingDirectory() = 0;

  /// The root folders of the mounted volumes that hold user files, as raw bytes, in mount
  /// order, the root of the file tree always among them: the drives a window offers.
  virtual std::vector<std::string> VolumeRoots() = 0;
  /// The entries of `directory` as ListDirectory gives them, telling a folder that cannot
  /// be read (no value, the system's text in `whyNot`) from an empty one.
  virtual std::optional<std::vector<DirectoryEntry>> ReadDirectory(const std::string& directory,
                                                                   std::string& whyNot) {
    if (!IsEnterableDirectory(directory)) {
      whyNot = "Permission denied";
      return std::nullopt;
    }
    return ListDirectory(directory);
  }

  /// What `path` names (links followed): kind, size, modification time, device and
  /// inode; no value when it cannot be found out. File systems that cannot tell give none.
  virtual std::optional<FileStatus> StatusOf(const std::string& /*path*/) { return std::nullopt; }

  /// The entries of `directory` as ReadDirectory gives them, those whose name `wantsStatus`
  /// accepts with their status as StatusOf gives it. The real file system takes each status
  /// relative to the open folder instead of walking the whole path again.
  virtual std::optional<std::vector<StatusedEntry>> ReadDirectoryWithStatus(
      const std::string& directory, std::string& whyNot, const std::function<bool(std::string_view name)>& wantsStatus) {
    std::optional<std::vector<DirectoryEntry>> entries = ReadDirectory(directory, whyNot);
    if (!entries) return std::nullopt;
    std::vector<StatusedEntry> result;
    result.reserve(entries->size());
    for (DirectoryEntry& entry : *entries) {
      std::optional<FileStatus> status;
      if (wantsStatus(entry.Name)) status = StatusOf(JoinPath(directory, entry.Name));
      result.push_back({std::move(entry), std::move(status)});
    }
    return result;
  }
};

/// The file system of the running machine.
FileSystem& RealFileSystem();

/// Whether a reading takes share modes: the exclusive open test, then a lock that lets
/// others read but not write while it lasts.
enum class ShareModes { kTaken, kIgnored };

/// The file system of the running machine for readers in the background, such as a file
/// manager's thumbnailer: its readings take no share modes, so that they never make the
/// browser's exclusive open test fail on a file the user clicks at that moment.
FileSystem& RealFileSystemWithoutShareModes();

}  // namespace tarvik::platform
