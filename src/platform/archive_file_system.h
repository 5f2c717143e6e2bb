#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/archive_reading.h"
#include "platform/file_system.h"
#include "platform/zip_directory.h"

namespace tarvik::platform {

/// A file system that also opens the members of archives: "maps.zip!/war/forest.pud" opens
/// as a file of the member's bytes, read into memory, never extracted. Every other path,
/// and every call that would change something, goes to the file system underneath
/// (`base`); a member is never changed (EROFS).
///
/// A member is opened with the reason of its failure when it cannot be read: damaged,
/// truncated or encrypted, a link (not followed), a name that leads outside the archive.
/// A member larger than `memberByteLimit` opens with its size but is read no further than
/// one byte past that limit, so that a reader that refuses such sizes never sees more.
///
/// Members opened in the archive's own order take one pass through it: the archive stays
/// open between two opens, and a member further on is reached by going on. The plain
/// members of a zip (stored or deflated, unencrypted, intact) are read straight from the
/// archive's bytes through its central directory instead (ZipDirectory), in any order.
/// Not for two threads at once.
class ArchiveFileSystem final : public FileSystem {
 public:
  ArchiveFileSystem(FileSystem& base, std::size_t memberByteLimit);
  ~ArchiveFileSystem() override;

  /// Ends the open pass: the archive is closed, and its lock (others may read it, not
  /// write it) released. A window that shows members calls it once it has read them.
  void CloseArchive();

  /// The members of the archive at `path`, in its own order, and why the listing stopped
  /// early, if it did. An archive that cannot be opened gives that reason.
  ArchiveListing List(const std::string& path);

  using FileSystem::OpenForReading;
  std::unique_ptr<ReadableFile> OpenForReading(const std::string& path, std::string& whyNot) override;
  bool FileExists(const std::string& path) override;
  std::uint32_t GetFileAttributes(const std::string& path) override;
  bool SetFileAttributes(const std::string& path, std::uint32_t attributes) override;
  bool DeleteFile(const std::string& path) override;
  bool CopyFile(const std::string& from, const std::string& to) override;
  bool MoveFile(const std::string& from, const std::string& to) override;
  std::vector<DirectoryEntry> ListDirectory(const std::string& directory) override;
  bool IsEnterableDirectory(const std::string& path) override;
  std::string WorkingDirectory() override { return base_.WorkingDirectory(); }
  std::vector<std::string> VolumeRoots() override { return base_.VolumeRoots(); }

 private:
  /// Opens a member; nullptr with the reason when it cannot be read.
  std::unique_ptr<ReadableFile> OpenMember(const MemberPath& path, std::string& whyNot);
  /// Goes to the member named `name`: on from where the open pass stands, then once more
  /// from the start. False when the archive has no such member (whyNot says why).
  bool Find(const MemberPath& path, std::string& whyNot);
  /// A new pass through `archive` from its start; false with the reason when it will not
  /// open.
  bool Restart(const std::string& archive, std::string& whyNot);
  /// The central directory of `archive` where it is a zip that has a plain one, read once
  /// while the archive stays the one opened; nullptr otherwise.
  const ZipDirectory* ZipOf(const std::string& archive);

  FileSystem& base_;
  std::size_t memberByteLimit_;
  std::string openArchive_;
  std::unique_ptr<ArchiveReading> reading_;
  bool standsOnMember_ = false;  ///< the pass stands on an unread member
  std::string zipArchive_;                   ///< the archive zip_ and zipFile_ belong to
  std::unique_ptr<ReadableFile> zipFile_;
  std::optional<ZipDirectory> zip_;
};

}  // namespace tarvik::platform
