/*
 * Keeps files as shared objects in a map keyed by normal path, next to a second map of the names a
 * power cut would leave. Copies, moves, deletions and attribute changes announce each step through
 * Call, which may throw or fail it before anything changes; only then do they look up and alter
 * the live map. SyncNames carries one folder's names over to the second map, and Restart makes
 * that map the live one. Copies run through MemoryCopySteps, which works directly on the same
 * maps, while readers share the file object and so outlive its name.
 */
#include "platform/memory_file_system.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <span>
#include <utility>

#include "platform/copy_steps.h"
#include "platform/native_path.h"
#include "platform/path_limits.h"
#include "platform/read_error.h"

namespace tarvik::platform {
namespace {

// Other bits are dropped when attributes are set and hidden when they are read, even if a test put
// them in the field directly.
constexpr std::uint32_t kChangeableBits =
    attr::kReadOnly | attr::kHidden | attr::kSystem | attr::kArchive;

/// "/maps/../a.pud" → "/a.pud"; a folder loses its trailing slash.
std::string Normal(const std::string& path) {
  return WithoutTrailingSeparator(std::filesystem::path(path).lexically_normal().string());
}

/// A reader of a file that lives on when the file is deleted or renamed, as an open
/// descriptor does.
class MemoryReadableFile final : public ReadableFile {
 public:
  // The size is fixed here, so a later resize of the bytes does not show in Size(). It is read
  // through file_, declared before size_ and so already set, because the parameter has been moved
  // from.
  explicit MemoryReadableFile(std::shared_ptr<MemoryFileSystem::File> file)
      : file_(std::move(file)), size_(static_cast<std::int64_t>(file_->bytes.size())) {
    ++file_->openReaders;
  }
  // A copy would lower openReaders twice for one increment.
  MemoryReadableFile(const MemoryReadableFile&) = delete;
  MemoryReadableFile& operator=(const MemoryReadableFile&) = delete;
  ~MemoryReadableFile() override { --file_->openReaders; }

  std::int64_t Size() const override { return size_; }
  std::int32_t LastWriteDosDate() const override { return file_->lastWriteDosDate; }

  std::size_t ReadAt(std::int64_t offset, std::span<std::byte> out) override {
    if (offset < 0) throw ReadError::FromErrno(EINVAL);
    // The requested end counts, even beyond the end of the file. With readErrorAt 100, ten bytes
    // from offset 90 end at 100 and pass, while eleven fail. An empty read does not hit the fault.
    const std::int64_t end = offset + static_cast<std::int64_t>(out.size());
    if (file_->readErrorAt && !out.empty() && end > *file_->readErrorAt)
      throw ReadError::FromErrno(file_->readErrorNumber);

    const std::vector<std::byte>& bytes = file_->bytes;
    // Reads past the end come back short: four bytes asked at offset 8 of a 10-byte file give 2,
    // and offset 20 gives 0.
    const std::size_t start = std::min(static_cast<std::size_t>(offset), bytes.size());
    const std::size_t count = std::min(out.size(), bytes.size() - start);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(start), count, out.begin());
    return count;
  }

 private:
  std::shared_ptr<MemoryFileSystem::File> file_;
  std::int64_t size_;
};

}  // namespace

/// The calls of the shared copy sequence on the fake, each one counted, open to the power
/// cut, the kill and injected faults. The copy grows without a name, or under its temporary
/// name, piece by piece and stays unsynced until SyncNew, so a power cut on the way shows
/// what the device kept. Ended, or killed, it lets go of its new file: an anonymous one is
/// gone, a named one is no longer locked.
class MemoryCopySteps final : public CopySteps {
 public:
  explicit MemoryCopySteps(MemoryFileSystem& fs) : fs_(fs) {}
  MemoryCopySteps(const MemoryCopySteps&) = delete;
  MemoryCopySteps& operator=(const MemoryCopySteps&) = delete;
  ~MemoryCopySteps() override {
    // Also runs while PowerCut or Killed unwinds the copy, so a partial file left under its
    // temporary name then counts as abandoned.
    if (new_) new_->beingWritten = false;
  }

  bool OpenSource(const std::string& from) override {
    if (!fs_.Call("open source")) return false;
    source_ = fs_.Open(from);
    // Open readers are not looked at here, unlike in OpenForReading: a file being read can still
    // be copied.
    return source_ && !source_->lockedByAnotherProgram;
  }

  bool NameIsFree(const std::string& to) override {
    if (!fs_.Call("look up target")) return false;
    const std::string normal = Normal(to);
    return !fs_.files_.contains(normal) && !fs_.directories_.contains(normal);
  }

  bool CreateAnonymous(const std::string& folder) override {
    if (!fs_.Call("create anonymous")) return false;
    if (!fs_.makesAnonymousFiles) {
      errno = EOPNOTSUPP;
      return false;
    }
    if (!fs_.directories_.contains(NormalFolder(folder))) {
      errno = ENOENT;
      return false;
    }
    // Only new_ holds this file; it is in no map, so it disappears with the steps unless
    // NameAnonymous enters it.
    new_ = std::make_shared<MemoryFileSystem::File>();
    new_->unsynced = true;
    anonymous_ = true;
    return true;
  }

  bool CreateNew(const std::string& path) override {
    if (!fs_.Call("create")) return false;
    const std::string normal = Normal(path);
    if (!fs_.CanCreate(normal)) {
      errno = fs_.files_.contains(normal) || fs_.directories_.contains(normal) ? EEXIST : ENOENT;
      return false;
    }
    new_ = std::make_shared<MemoryFileSystem::File>();
    new_->unsynced = true;
    // Stands for the lock that makes RemoveIfAbandoned spare a copy still under way.
    new_->beingWritten = true;
    anonymous_ = false;
    fs_.files_[normal] = new_;
    return true;
  }

  Piece CopyPiece() override {
    if (!fs_.Call("write")) return Piece::kFailed;
    const std::vector<std::byte>& bytes = source_->bytes;
    // The length of the new file is the position, so each call goes on where the last one ended.
    // With pieces of 4096, a source of 10000 bytes is copied as 4096, 4096 and 1808, and a fourth
    // call answers kEnd. That last call counts as a write too.
    const std::size_t offset = std::min(new_->bytes.size(), bytes.size());
    const std::size_t count = std::min(fs_.copyPieceBytes, bytes.size() - offset);
    if (count == 0) return Piece::kEnd;
    // The device failing, or the disk filling up, on the way.
    if (source_->readErrorAt && static_cast<std::int64_t>(offset + count) > *source_->readErrorAt) {
      errno = source_->readErrorNumber;
      return Piece::kFailed;
    }
    // UsedBytes sees only named files, so the bytes of an anonymous copy are added by hand. With
    // one 6000-byte file and a limit of 12000, the second piece makes 6000 + 4096 + 1904 = 12000
    // and fits; a limit of 11999 fails it with ENOSPC.
    const std::size_t unnamedBytes = anonymous_ ? new_->bytes.size() : 0;
    if (fs_.diskSize_ && fs_.UsedBytes() + unnamedBytes + count > *fs_.diskSize_) {
      errno = ENOSPC;
      return Piece::kFailed;
    }
    new_->bytes.insert(new_->bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                       bytes.begin() + static_cast<std::ptrdiff_t>(offset + count));
    new_->unsynced = true;
    return Piece::kCopied;
  }

  bool CopyMetadata() override {
    if (!fs_.Call("copy metadata")) return false;
    new_->attributes = source_->attributes;
    new_->lastWriteDosDate = source_->lastWriteDosDate;
    // Metadata dirties the file again, so it has to be copied before SyncNew; otherwise Restart
    // would empty the finished copy.
    new_->unsynced = true;
    return true;
  }

  bool SyncNew() override {
    if (!fs_.Call("fsync")) return false;
    new_->unsynced = false;
    return true;
  }

  bool NameAnonymous(const std::string& to) override {
    if (!fs_.Call("link")) return false;
    const std::string target = Normal(to);
    if (!fs_.CanCreate(target)) {
      errno = EEXIST;
      return false;
    }
    // Only the live name is given here. Until SyncFolder, a power cut leaves no file at the
    // target.
    fs_.files_[target] = new_;
    // From here on UsedBytes counts the file, so CopyPiece must no longer add its bytes.
    anonymous_ = false;
    return true;
  }

  bool NameNew(const std::string& temporary, const std::string& to) override {
    if (!fs_.Call("rename without replacing")) return false;
    const std::string from = Normal(temporary);
    const std::string target = Normal(to);
    // The temporary name must still lead to our file: the hook may have removed or replaced it
    // between two calls.
    if (fs_.FindNormal(from) != new_) {
      errno = ENOENT;
      return false;
    }
    if (!fs_.CanCreate(target)) {
      errno = EEXIST;
      return false;
    }
    fs_.files_[target] = new_;
    fs_.files_.erase(from);
    return true;
  }

  void RemoveNew(const std::string& temporary) override {
    const std::string normal = Normal(temporary);
    // Without a new file no call is made or counted. The last test keeps a file that someone else
    // has since put under this name.
    if (new_ && fs_.Call("unlink") && fs_.FindNormal(normal) == new_) fs_.files_.erase(normal);
  }

  void SyncFolder(const std::string& folder) override {
    // A failed sync is not reported; the names just stay open to a power cut.
    if (fs_.Call("fsync folder")) fs_.SyncNames(NormalFolder(folder));
  }

  std::vector<std::string> PartialCopiesIn(const std::string& folder) override {
    std::vector<std::string> names;
    if (!fs_.Call("list folder")) return names;
    const std::string normal = NormalFolder(folder);
    for (const auto& entry : fs_.files_) {
      const std::string name = FileNameOf(entry.first);
      // Only files directly in the folder match, and bare names are returned, not paths.
      if (ParentDirOf(entry.first) == normal && IsPartialCopyName(name)) names.push_back(name);
    }
    return names;
  }

  void RemoveIfAbandoned(const std::string& path) override {
    if (!fs_.Call("clear abandoned copy")) return;
    const std::string normal = Normal(path);
    const std::shared_ptr<MemoryFileSystem::File> file = fs_.FindNormal(normal);
    if (file && !file->beingWritten) fs_.files_.erase(normal);
  }

 private:
  /// A folder as the fake keeps it: the working directory, "." for the copy sequence, is "".
  static std::string NormalFolder(const std::string& folder) {
    // The empty string is what ParentDirOf gives for a bare name, so the folder comparisons in
    // SyncNames and PartialCopiesIn match.
    const std::string normal = Normal(folder);
    return normal == "." ? "" : normal;
  }

  MemoryFileSystem& fs_;
  std::shared_ptr<MemoryFileSystem::File> source_;
  std::shared_ptr<MemoryFileSystem::File> new_;
  /// The new file has no name yet.
  bool anonymous_ = false;
};

// The root exists from the start, so files can be created directly below it.
MemoryFileSystem::MemoryFileSystem() { directories_.insert("/"); }

MemoryFileSystem::File& MemoryFileSystem::AddFile(const std::string& path,
                                                  std::vector<std::byte> bytes) {
  const std::string normal = Normal(path);
  AddDirectory(ParentDirOf(normal));
  // Replacing makes a new object, so a reader of the old file keeps its old bytes.
  auto file = std::make_shared<File>();
  file->bytes = std::move(bytes);
  file->inode = nextInode_++;
  // One second per inode: the third file added gets inode 3 and 3'000'000'000 ns.
  file->modifiedNs = static_cast<std::int64_t>(file->inode) * 1'000'000'000;
  files_[normal] = file;
  // Entered on the device as well, so an added file outlasts a power cut without any sync.
  namesOnDevice_[normal] = file;
  return *file;
}

void MemoryFileSystem::AddDirectory(const std::string& path) {
  for (std::filesystem::path folder = Normal(path); !folder.empty(); folder = folder.parent_path()) {
    // Every folder in the set has its parents there too, so the climb can end at the first one
    // found. With /maps present, /maps/a/b adds itself and /maps/a, then stops. Folders are not
    // journaled: Restart leaves them all in place.
    if (!directories_.insert(folder.string()).second) break;  // the rest is there already
  }
}

MemoryFileSystem::File* MemoryFileSystem::Find(const std::string& path) {
  // The pointer does not own the file; it dangles once no map, reader or copy holds it.
  return FindNormal(Normal(path)).get();
}

std::vector<std::string> MemoryFileSystem::FilePaths() const {
  std::vector<std::string> paths;
  for (const auto& entry : files_) paths.push_back(entry.first);
  return paths;
}

void MemoryFileSystem::FillDiskAfter(std::size_t totalBytes) { diskSize_ = totalBytes; }

std::unique_ptr<ReadableFile> MemoryFileSystem::OpenForReading(const std::string& path,
                                                              std::string& whyNot) {
  ++opensForReading_;
  const std::shared_ptr<File> file = Open(path);
  if (!file) {
    // A file that vanished on this open has already lost its name, so it is reported as ENOENT.
    whyNot = ErrorText(!IsUsablePath(path) ? UnusablePathError(path)
                       : directories_.contains(Normal(path)) ? EISDIR : ENOENT);
    return nullptr;
  }
  // The exclusive open test: another reader, ours or not, holds it too.
  if (file->lockedByAnotherProgram || file->openReaders > 0) {
    whyNot = kLockedByAnotherProgram;
    return nullptr;
  }
  auto reader = std::make_unique<MemoryReadableFile>(file);
  // Must follow the making of the reader, which has by then noted the old size. A 100-byte file
  // cut to 40 still says Size() 100, but a read of all 100 bytes returns 40. The exchange clears
  // the fault, so it strikes once.
  if (file->sizeAfterOpen) file->bytes.resize(*std::exchange(file->sizeAfterOpen, std::nullopt));
  return reader;
}

bool MemoryFileSystem::FileExists(const std::string& path) {
  return IsUsablePath(path) && FindNormal(Normal(path)) != nullptr;
}

std::uint32_t MemoryFileSystem::GetFileAttributes(const std::string& path) {
  if (!IsUsablePath(path)) return attr::kInvalid;
  const std::string normal = Normal(path);
  if (directories_.contains(normal)) return attr::kDirectory;
  const std::shared_ptr<File> file = FindNormal(normal);
  return file ? file->attributes & kChangeableBits : attr::kInvalid;
}

bool MemoryFileSystem::SetFileAttributes(const std::string& path, std::uint32_t attributes) {
  if (!IsUsablePath(path) || !Call("set attributes")) return false;
  // Only files are searched, so a change of a folder's attributes fails.
  const std::shared_ptr<File> file = FindNormal(Normal(path));
  if (!file || file->attributeChangeFails) return false;
  file->attributes = attributes & kChangeableBits;
  return true;
}

bool MemoryFileSystem::DeleteFile(const std::string& path) {
  if (!IsUsablePath(path) || !Call("unlink")) return false;
  const std::string normal = Normal(path);
  const std::shared_ptr<File> file = FindNormal(normal);
  if (!file || (file->attributes & attr::kReadOnly) != 0) return false;
  files_.erase(normal);
  // The deletion succeeds even if this sync fails; a power cut then brings the name back.
  if (Call("fsync folder")) SyncNames(ParentDirOf(normal));
  return true;
}

std::vector<DirectoryEntry> MemoryFileSystem::ListDirectory(const std::string& directory) {
  std::vector<DirectoryEntry> entries;
  // An unreadable or absent folder looks like an empty one here; ReadDirectory tells them apart
  // through whyNot.
  if (!IsEnterableDirectory(directory)) return entries;
  const std::string folder = Normal(directory);
  for (const std::string& inner : directories_)
    if (inner != folder && ParentDirOf(inner) == folder) entries.push_back({FileNameOf(inner), EntryKind::Directory});
  for (const auto& [path, file] : files_)
    if (ParentDirOf(path) == folder) entries.push_back({FileNameOf(path), EntryKind::File});
  return entries;
}

bool MemoryFileSystem::IsEnterableDirectory(const std::string& path) {
  return IsUsablePath(path) && directories_.contains(Normal(path)) && !unreadable_.contains(Normal(path));
}

std::optional<std::vector<DirectoryEntry>> MemoryFileSystem::ReadDirectory(const std::string& directory,
                                                                           std::string& whyNot) {
  if (!IsUsablePath(directory) || !directories_.contains(Normal(directory))) {
    whyNot = ErrorText(ENOENT);
    return std::nullopt;
  }
  if (unreadable_.contains(Normal(directory))) {
    whyNot = ErrorText(EACCES);
    return std::nullopt;
  }
  return ListDirectory(directory);
}

std::optional<FileStatus> MemoryFileSystem::StatusOf(const std::string& path) {
  if (!IsUsablePath(path)) return std::nullopt;
  const std::string normal = Normal(path);
  FileStatus status;
  status.device = 1;
  if (directories_.contains(normal)) {
    status.kind = EntryKind::Directory;
    status.inode = std::hash<std::string>{}(normal) | (std::uint64_t{1} << 63);  // apart from files
    return status;
  }
  const std::shared_ptr<File> file = FindNormal(normal);
  if (!file) return std::nullopt;
  status.kind = EntryKind::File;
  status.size = static_cast<std::int64_t>(file->bytes.size());
  status.modifiedNs = file->modifiedNs;
  status.inode = file->inode;
  return status;
}

void MemoryFileSystem::MakeUnreadable(const std::string& folder) {
  AddDirectory(folder);
  unreadable_.insert(Normal(folder));
}

bool MemoryFileSystem::CopyFile(const std::string& from, const std::string& to) {
  // Lives on the stack so that its destructor releases the new file however the copy ends,
  // exceptions included.
  MemoryCopySteps steps(*this);
  return CopyWithoutReplacing(steps, from, to);
}

bool MemoryFileSystem::MoveFile(const std::string& from, const std::string& to) {
  if (!IsUsablePath(from) || !IsUsablePath(to) || !Call("rename")) return false;
  const std::string source = Normal(from);
  const std::string target = Normal(to);
  // Looked up after Call, because the hook may change files_; an iterator must not be held across
  // a Call.
  const auto found = files_.find(source);
  if (found == files_.end() || !CanCreate(target)) return false;
  if (MountOf(source) != MountOf(target)) {
    errno = EXDEV;
    return false;
  }
  files_[target] = found->second;
  files_.erase(found);
  // The target folder is synced first: a power cut between the two syncs leaves the file under
  // both names. The other way round, it could be left under neither.
  if (Call("fsync folder")) SyncNames(ParentDirOf(target));
  if (ParentDirOf(source) != ParentDirOf(target) && Call("fsync folder")) SyncNames(ParentDirOf(source));
  return true;
}

std::shared_ptr<MemoryFileSystem::File> MemoryFileSystem::FindNormal(const std::string& path) const {
  const auto found = files_.find(path);
  return found == files_.end() ? nullptr : found->second;
}

std::shared_ptr<MemoryFileSystem::File> MemoryFileSystem::Open(const std::string& path) {
  if (!IsUsablePath(path)) return nullptr;
  const std::string normal = Normal(path);
  std::shared_ptr<File> file = FindNormal(normal);
  if (file && file->vanishesOnOpen) {
    files_.erase(normal);
    return nullptr;
  }
  return file;
}

bool MemoryFileSystem::CanCreate(const std::string& path) const {
  if (files_.contains(path) || directories_.contains(path)) return false;
  // Checking the direct folder is enough, since AddDirectory adds all those above it.
  const std::string folder = ParentDirOf(path);
  return folder.empty() || directories_.contains(folder);
}

void MemoryFileSystem::CutPowerAfter(std::size_t calls) { callsBeforePowerCut_ = calls; }

void MemoryFileSystem::Restart() {
  callsBeforePowerCut_.reset();
  // Names go back to their last synced state, but the File objects are shared by both maps. An
  // unsynced file whose name was synced therefore comes back empty, which is why a copy needs its
  // bytes synced before its name.
  files_ = namesOnDevice_;
  for (auto& entry : files_) {
    File& file = *entry.second;
    if (file.unsynced) file.bytes.clear();
    file.unsynced = false;
    file.openReaders = 0;
    file.beingWritten = false;
  }
}

void MemoryFileSystem::MountOtherFileSystem(const std::string& folder) {
  AddDirectory(folder);
  mounts_.insert(Normal(folder));
}

void MemoryFileSystem::KillAfter(std::size_t calls) { callsBeforeKill_ = calls; }

void MemoryFileSystem::Vanish(const std::string& path) {
  files_.erase(Normal(path));
  // Gone from the device too, so a restart does not bring it back.
  namesOnDevice_.erase(Normal(path));
}

void MemoryFileSystem::SyncNames(const std::string& folder) {
  // Erasing first matters: insert leaves an existing key alone, so a name now given to another
  // file would keep the old one. Names in folders further down are untouched.
  std::erase_if(namesOnDevice_, [&](const auto& entry) { return ParentDirOf(entry.first) == folder; });
  for (const auto& entry : files_)
    if (ParentDirOf(entry.first) == folder) namesOnDevice_.insert(entry);
}

void MemoryFileSystem::SetWorkingDirectory(const std::string& directory) {
  AddDirectory(directory);
  // Only what WorkingDirectory reports; relative paths are not resolved against it.
  workingDirectory_ = Normal(directory);
}

bool MemoryFileSystem::Call(std::string_view name) {
  if (callsBeforePowerCut_) {
    // The count stays at 0, so every later call throws as well. After CutPowerAfter(2), two calls
    // run and the third throws.
    if (*callsBeforePowerCut_ == 0) throw PowerCut{};
    --*callsBeforePowerCut_;
  }
  // Tests the count before lowering it, so KillAfter(2) also stops the third call. The reset makes
  // this happen once, and later calls run.
  if (callsBeforeKill_ && (*callsBeforeKill_)-- == 0) {
    callsBeforeKill_.reset();
    throw Killed{};
  }
  const int error = beforeEachCall ? beforeEachCall(name) : 0;
  // Cleared to 0 when the call may run, so an errno from an earlier step does not linger.
  errno = error;
  return error == 0;
}

std::string MemoryFileSystem::MountOf(const std::string& path) const {
  // Climbs from the path itself, so the innermost mount wins. With /cd mounted, /cd/maps/a.pud
  // tries itself, /cd/maps and then /cd; /maps/a.pud meets no mount and belongs to "/". The root
  // is its own parent, which ends the loop.
  for (std::filesystem::path folder = path; !folder.empty() && folder != folder.parent_path();
       folder = folder.parent_path()) {
    if (mounts_.contains(folder.string())) return folder.string();
  }
  return "/";
}

std::size_t MemoryFileSystem::UsedBytes() const {
  std::size_t used = 0;
  for (const auto& entry : files_) used += entry.second->bytes.size();
  return used;
}

}  // namespace tarvik::platform
