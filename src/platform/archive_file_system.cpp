/*
 * Serves archive members as files held in memory and hands other paths to the base file system.
 * Opening a member tries the zip's central directory first; whatever that does not yield is looked
 * for in a sequential pass, which Find moves forward and restarts when needed. Calls share the
 * open pass, the mark that it stands on an unread member, and the zip's directory and file. A pass
 * over a zip may borrow that file, so the two are closed together, the pass first.
 */
#include "platform/archive_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/file_attributes.h"
#include "platform/read_error.h"

namespace tarvik::platform {
namespace {

/// A member's bytes, held in memory, as a file opened for reading.
class MemberFile final : public ReadableFile {
 public:
  MemberFile(FileBytes bytes, std::int64_t size, std::int32_t dosDate)
      : bytes_(std::move(bytes)), size_(size), dosDate_(dosDate) {}

  std::int64_t Size() const override { return size_; }
  std::int32_t LastWriteDosDate() const override { return dosDate_; }

  // Moves the buffer out, and only when it holds the whole member. Otherwise the caller gets false
  // and the bytes stay available to ReadAt.
  bool TakeBytes(FileBytes& into) override {
    if (bytes_.size() != static_cast<std::size_t>(size_)) return false;  // a member past the limit
    into = std::move(bytes_);
    return true;
  }

  // Both ends are clamped to the bytes held, which keeps the subtraction from wrapping. With 10
  // bytes held and room for 4, offset 8 copies 2 bytes and offset 12 copies none; a negative
  // offset reads from 0. For a member past the limit this stops short of Size().
  std::size_t ReadAt(std::int64_t offset, std::span<std::byte> out) override {
    const auto start = std::min(static_cast<std::size_t>(std::max<std::int64_t>(offset, 0)), bytes_.size());
    const auto count = std::min(out.size(), bytes_.size() - start);
    if (count > 0) std::memcpy(out.data(), bytes_.data() + start, count);
    return count;
  }

 private:
  FileBytes bytes_;
  std::int64_t size_;
  std::int32_t dosDate_;
};

/// A file that another owns, for a second reader of it: a zip's pass through libarchive
/// reads the file that its central directory was read from, so that the archive is opened
/// (and locked) once.
class BorrowedFile final : public ReadableFile {
 public:
  explicit BorrowedFile(ReadableFile& file) : file_(file) {}
  std::int64_t Size() const override { return file_.Size(); }
  std::int32_t LastWriteDosDate() const override { return file_.LastWriteDosDate(); }
  std::size_t ReadAt(std::int64_t offset, std::span<std::byte> out) override { return file_.ReadAt(offset, out); }

 private:
  ReadableFile& file_;
};

// Sets the reason and the result together, so a refused change can be returned in one expression
// before the base is touched.
bool Refuse() {
  errno = EROFS;
  return false;
}

/// True for a path into an archive that exists.
bool IsMember(FileSystem& base, const std::string& path) {
  // Only the archive has to exist. A path naming an absent member still counts as a member path,
  // so it fails here and is not passed to the base.
  const auto member = SplitMemberPath(path);
  return member && base.FileExists(member->archive);
}

}  // namespace

ArchiveFileSystem::ArchiveFileSystem(FileSystem& base, std::size_t memberByteLimit)
    : base_(base), memberByteLimit_(memberByteLimit) {}

ArchiveFileSystem::~ArchiveFileSystem() = default;

// The pass is dropped before zipFile_, because it may be reading through a BorrowedFile that
// refers to it.
void ArchiveFileSystem::CloseArchive() {
  reading_.reset();
  openArchive_.clear();
  standsOnMember_ = false;
  zip_.reset();
  zipFile_.reset();
  zipArchive_.clear();
}

// The archive's name is remembered even when it is no zip or its directory cannot be read, so the
// attempt is not repeated until CloseArchive or a different archive. Asking about a different
// archive ends the open pass. The returned pointer is good only until the next close.
const ZipDirectory* ArchiveFileSystem::ZipOf(const std::string& archive) {
  if (zipArchive_ != archive) {
    CloseArchive();  // a pass may read the zip file about to go
    zipArchive_ = archive;
    std::string whyNot;
    if (IsZipName(archive)) zipFile_ = base_.OpenForReading(archive, whyNot);
    // A directory that will not read leaves every member to libarchive, which says why.
    if (zipFile_) {
      try {
        zip_ = ZipDirectory::Read(*zipFile_);
      } catch (const ReadError&) {
      }
    }
  }
  return zip_ ? &*zip_ : nullptr;
}

// Opens the archive separately, leaving the current pass where it stands.
ArchiveListing ArchiveFileSystem::List(const std::string& path) {
  std::string whyNot;
  auto file = base_.OpenForReading(path, whyNot);
  if (!file) return {{}, whyNot};
  return ListArchive(std::move(file));
}

// Closing clears zipArchive_, so ZipOf really reopens the file. It is called here for that effect:
// the pass then borrows zipFile_. Where there is none, the base opens the archive and supplies the
// reason if it cannot.
bool ArchiveFileSystem::Restart(const std::string& archive, std::string& whyNot) {
  CloseArchive();
  ZipOf(archive);
  auto file = zipFile_ ? std::make_unique<BorrowedFile>(*zipFile_) : base_.OpenForReading(archive, whyNot);
  if (!file) return false;
  reading_ = std::make_unique<ArchiveReading>(std::move(file));
  openArchive_ = archive;
  return true;
}

bool ArchiveFileSystem::Find(const MemberPath& path, std::string& whyNot) {
  if (!reading_ || openArchive_ != path.archive) {
    if (!Restart(path.archive, whyNot)) return false;
  }
  // True when reaching the end will mean that every member was compared: nothing has been passed,
  // or only the unread one compared below. After three members have been read, the end proves
  // nothing about those three, so the loop restarts once.
  bool wholePass = reading_->MembersPassed() <= (standsOnMember_ ? 1u : 0u);
  for (;;) {
    // An unread member answers without moving the pass, so a FileExists followed by an open of the
    // same path can stop here.
    if (standsOnMember_ && reading_->Member().name == path.member) return true;
    while (reading_->Next()) {
      standsOnMember_ = true;
      if (reading_->Member().name == path.member) return true;
    }
    standsOnMember_ = false;
    // A device error is thrown, not reported as a missing member. The text is copied before the
    // pass is destroyed, and the next Find starts afresh.
    if (reading_->DeviceError()) {
      const std::string error = *reading_->DeviceError();
      reading_.reset();
      throw ReadError(error);
    }
    if (wholePass) {
      whyNot = reading_->Problem() ? "Damaged archive: " + *reading_->Problem()
                                   : "No such file in the archive";
      return false;
    }
    if (!Restart(path.archive, whyNot)) return false;
    wholePass = true;
  }
}

std::unique_ptr<ReadableFile> ArchiveFileSystem::OpenMember(const MemberPath& path, std::string& whyNot) {
  if (const ZipDirectory* zip = ZipOf(path.archive)) {
    if (auto member = zip->ReadMember(*zipFile_, path.member, memberByteLimit_)) {
      return std::make_unique<MemberFile>(std::move(member->bytes), member->size, member->dosDate);
    }
  }
  // Find may restart and so discard the zip directory, which is why the pointer above is confined
  // to its block.
  if (!Find(path, whyNot)) return nullptr;
  const ArchiveMember member = reading_->Member();
  if (auto reason = WhyNotReadable(member)) {
    whyNot = *reason;
    return nullptr;
  }
  // The data can be taken only once per pass. With the mark cleared, a second open of this member
  // goes on and restarts if need be, instead of matching a member already consumed. A member
  // refused above keeps its mark.
  standsOnMember_ = false;
  MemberBytes read = reading_->Read(memberByteLimit_);
  if (reading_->DeviceError()) {
    const std::string error = *reading_->DeviceError();
    reading_.reset();
    throw ReadError(error);
  }
  if (read.problem) {
    whyNot = "Damaged inside the archive: " + *read.problem;
    return nullptr;
  }
  // A member past the limit keeps the size its header declared where that is larger.
  std::int64_t size = static_cast<std::int64_t>(read.bytes.size());
  // If 1001 bytes were read and the header declares 5000, the size is 5000; with no declared size
  // it stays 1001.
  if (read.beyondLimit) size = std::max(size, member.size.value_or(0));
  FileBytes bytes(read.bytes.size());
  std::copy(read.bytes.begin(), read.bytes.end(), bytes.data());
  return std::make_unique<MemberFile>(std::move(bytes), size, member.dosDate);
}

std::unique_ptr<ReadableFile> ArchiveFileSystem::OpenForReading(const std::string& path, std::string& whyNot) {
  if (IsMember(base_, path)) return OpenMember(*SplitMemberPath(path), whyNot);
  return base_.OpenForReading(path, whyNot);
}

// For a member this may move or restart the pass, and can throw ReadError. Members of any kind but
// File give false.
bool ArchiveFileSystem::FileExists(const std::string& path) {
  if (!IsMember(base_, path)) return base_.FileExists(path);
  std::string whyNot;
  return Find(*SplitMemberPath(path), whyNot) && reading_->Member().kind == MemberKind::File;
}

std::uint32_t ArchiveFileSystem::GetFileAttributes(const std::string& path) {
  if (!IsMember(base_, path)) return base_.GetFileAttributes(path);
  return FileExists(path) ? attr::kReadOnly | attr::kArchive : attr::kInvalid;
}

bool ArchiveFileSystem::SetFileAttributes(const std::string& path, std::uint32_t attributes) {
  return IsMember(base_, path) ? Refuse() : base_.SetFileAttributes(path, attributes);
}

bool ArchiveFileSystem::DeleteFile(const std::string& path) {
  return IsMember(base_, path) ? Refuse() : base_.DeleteFile(path);
}

// Copying out of an archive is refused too, although the member would stay unchanged.
bool ArchiveFileSystem::CopyFile(const std::string& from, const std::string& to) {
  return IsMember(base_, from) || IsMember(base_, to) ? Refuse() : base_.CopyFile(from, to);
}

bool ArchiveFileSystem::MoveFile(const std::string& from, const std::string& to) {
  return IsMember(base_, from) || IsMember(base_, to) ? Refuse() : base_.MoveFile(from, to);
}

// Goes to the base alone; members are listed through List.
std::vector<DirectoryEntry> ArchiveFileSystem::ListDirectory(const std::string& directory) {
  return base_.ListDirectory(directory);
}

bool ArchiveFileSystem::IsEnterableDirectory(const std::string& path) {
  return base_.IsEnterableDirectory(path);
}

}  // namespace tarvik::platform
