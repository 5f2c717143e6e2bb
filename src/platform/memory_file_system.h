#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_attributes.h"
#include "platform/file_system.h"

namespace tarvik::platform {

/// A file system in memory for tests, behaving as PosixFileSystem does, with faults to
/// inject: a disk that fills up, a file that vanishes, a device that fails, a file that
/// changes size under a reader, a file another program holds locked.
///
/// Paths are taken lexically ("/maps/../a.pud" is "/a.pud"); a relative path stays
/// relative and its folder counts as present. Adding a file adds the folders above it. A
/// folder lists its folders, then its files, each in byte order of their names.
/// As on the real one, an open for reading fails while another reader holds the file (the
/// exclusive open test), a copy does not; files are created only in existing folders.
///
/// Names reach the device as a journal of folders would keep them: a name given, changed
/// or taken away stays only once its folder is synced, and a power cut takes back every
/// other. Bytes stay only once their file is synced. A copy's new file has no name until
/// it is complete (see makesAnonymousFiles), and what the killed writer of a copy held
/// goes with it, as on the real machine.
class MemoryFileSystem final : public FileSystem {
 public:
  /// A file and the faults it shows. Tests set the fields directly.
  struct File {
    std::vector<std::byte> bytes;
    /// Read-only, hidden, system and archive.
    std::uint32_t attributes = attr::kArchive;
    /// 1999-06-15 12:00:00 in DOS form.
    std::int32_t lastWriteDosDate = 0x26CF6000;

    /// Another program holds it locked to write it: it cannot be opened for reading or
    /// copied.
    bool lockedByAnotherProgram = false;
    /// Gone at the moment it is opened for reading or copied (another program deleted it).
    bool vanishesOnOpen = false;
    /// A read that reaches this offset or beyond fails with `readErrorNumber`.
    std::optional<std::int64_t> readErrorAt;
    int readErrorNumber = EIO;
    /// Right after an open for reading the file is cut or grown (with zero bytes) to this
    /// size; the reader still holds the size it found.
    std::optional<std::size_t> sizeAfterOpen;
    /// The attribute change fails (no extended attributes, no permission).
    bool attributeChangeFails = false;

    /// What StatusOf reports: a new file gets the next inode and modification time, so a
    /// file replaced by AddFile looks changed; tests may set them.
    std::int64_t modifiedNs = 0;
    std::uint64_t inode = 0;

    /// Readers now holding it open; kept by the fake.
    int openReaders = 0;
    /// A copy holds it locked while it writes it under a temporary name; kept by the fake.
    bool beingWritten = false;
    /// Written since it was last synced: a power cut loses its bytes.
    bool unsynced = false;
  };

  /// Thrown by the call that a power cut stops (see CutPowerAfter).
  struct PowerCut {};
  /// Thrown by the call at which the program doing the operation is killed (see KillAfter).
  struct Killed {};

  MemoryFileSystem();

  /// Adds a file, or replaces one, and the folders above it.
  File& AddFile(const std::string& path, std::vector<std::byte> bytes = {});
  /// Adds a folder and the folders above it.
  void AddDirectory(const std::string& path);
  /// The file at `path`, or nullptr.
  File* Find(const std::string& path);
  /// The paths of all files, in order.
  std::vector<std::string> FilePaths() const;
  /// From now on, a copy fails (leaving nothing) when the files would hold more than
  /// `totalBytes` together: a disk that fills up.
  void FillDiskAfter(std::size_t totalBytes);

  /// Asked before each call that an operation (copy, move, delete, attribute change) makes
  /// of the disk, with the call's name: 0 lets the call run, an errno value makes it fail
  /// with that error. Tests inject faults this way, or change files between two calls.
  std::function<int(std::string_view call)> beforeEachCall;
  /// Bytes a copy moves in one call.
  std::size_t copyPieceBytes = 4096;
  /// The file system makes files without a name (O_TMPFILE), as ext4 and tmpfs do; false
  /// makes a copy write under a temporary name, as on a file system that refuses them.
  bool makesAnonymousFiles = true;
  /// The power goes after `calls` more calls: the next call, and every one after it until
  /// Restart, throws PowerCut instead of running.
  void CutPowerAfter(std::size_t calls);
  /// The machine comes back after a power cut: every name given, changed or taken away
  /// since its folder was last synced is as it was then, every byte written since its file
  /// was last synced is lost, no program holds a file any more, and calls run again.
  void Restart();
  /// The program doing the operation is killed after `calls` more calls: the next call
  /// throws Killed instead of running. Files, names and bytes stay as they are; the
  /// killed program's locks and anonymous files go. Calls after it run.
  void KillAfter(std::size_t calls);
  /// Makes `folder` and everything below it another file system: a move between it and
  /// the rest fails (EXDEV), as a rename across devices does.
  void MountOtherFileSystem(const std::string& folder);
  /// Removes a file as another program would, without a call of this file system.
  void Vanish(const std::string& path);
  /// Makes `directory` (added as a folder) the working directory; "/" at first.
  void SetWorkingDirectory(const std::string& directory);
  /// The volumes the windows offer as drives; only "/" at first.
  void SetVolumeRoots(std::vector<std::string> roots) { volumeRoots_ = std::move(roots); }
  /// Makes a folder unreadable: it cannot be listed or entered (EACCES), as with mode 000.
  void MakeUnreadable(const std::string& folder);
  /// The opens for reading asked of this file system so far, successful or not.
  std::size_t OpensForReading() const { return opensForReading_; }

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
  std::string WorkingDirectory() override { return workingDirectory_; }
  std::vector<std::string> VolumeRoots() override { return volumeRoots_; }
  std::optional<std::vector<DirectoryEntry>> ReadDirectory(const std::string& directory,
                                                           std::string& whyNot) override;
  std::optional<FileStatus> StatusOf(const std::string& path) override;

 private:
  /// The file at an already normal path, or nullptr.
  std::shared_ptr<File> FindNormal(const std::string& path) const;
  /// The file as an open finds it: a vanishing file goes now.
  std::shared_ptr<File> Open(const std::string& path);
  /// True when a new file may take this normal path: nothing is there, its folder is.
  bool CanCreate(const std::string& path) const;
  std::size_t UsedBytes() const;
  /// One call of an operation: runs the power cut and the hook. False, errno set, when
  /// the call is to fail.
  bool Call(std::string_view name);
  /// The folder where the file system that holds a normal path is mounted.
  std::string MountOf(const std::string& path) const;
  /// Puts the names in a normal folder on the device: a power cut keeps them as they are now.
  void SyncNames(const std::string& folder);

  friend class MemoryCopySteps;

  std::map<std::string, std::shared_ptr<File>> files_;
  /// The names as the device holds them: what a restart after a power cut finds.
  std::map<std::string, std::shared_ptr<File>> namesOnDevice_;
  std::set<std::string> directories_;
  std::optional<std::size_t> diskSize_;
  std::optional<std::size_t> callsBeforePowerCut_;
  std::optional<std::size_t> callsBeforeKill_;
  std::set<std::string> mounts_;
  std::string workingDirectory_ = "/";
  std::vector<std::string> volumeRoots_ = {"/"};
  std::set<std::string> unreadable_;
  std::size_t opensForReading_ = 0;
  std::uint64_t nextInode_ = 1;
};

}  // namespace tarvik::platform
