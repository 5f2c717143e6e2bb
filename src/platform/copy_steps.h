#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvik::platform {

/// The calls a copy is made of. One sequence (CopyWithoutReplacing) drives them on the
/// real file system and on the in-memory one, so that the tests that cut a copy short at
/// every call check the very order the real copy keeps.
class CopySteps {
 public:
  enum class Piece { kCopied, kEnd, kFailed };

  virtual ~CopySteps() = default;

  /// Opens `from` for the copy: a regular file that no program holds locked to write it.
  virtual bool OpenSource(const std::string& from) = 0;
  /// True when nothing at all has the name `to`, not even a dangling link.
  virtual bool NameIsFree(const std::string& to) = 0;
  /// Creates the new, empty file in `folder` without a name (O_TMPFILE): should the copy
  /// be killed, or the power go, the file system frees it. False with errno EOPNOTSUPP,
  /// EISDIR or EINVAL where the file system (or the kernel) makes no such files.
  virtual bool CreateAnonymous(const std::string& folder) = 0;
  /// Creates the new, empty file `path` exclusively and holds it locked for as long as the
  /// copy runs, so that no other copy takes it for abandoned; false with errno EEXIST when
  /// the name is taken, or was cleared away before the lock held it.
  virtual bool CreateNew(const std::string& path) = 0;
  /// Copies the next piece of the source's bytes to the end of the new file.
  virtual Piece CopyPiece() = 0;
  /// Gives the new file the source's attribute word, last-write time and permission bits.
  virtual bool CopyMetadata() = 0;
  /// Puts the new file's bytes and metadata on the device.
  virtual bool SyncNew() = 0;
  /// Gives the anonymous new file the name `to`, never replacing anything (linkat(2)).
  virtual bool NameAnonymous(const std::string& to) = 0;
  /// Gives the new file the name `to` in one step that never replaces anything; the
  /// temporary name goes with it.
  virtual bool NameNew(const std::string& temporary, const std::string& to) = 0;
  /// Removes the new file, as long as `temporary` still names it.
  virtual void RemoveNew(const std::string& temporary) = 0;
  /// Puts the names in `folder` on the device.
  virtual void SyncFolder(const std::string& folder) = 0;
  /// The names in `folder` that IsPartialCopyName knows.
  virtual std::vector<std::string> PartialCopiesIn(const std::string& folder) = 0;
  /// Removes the temporary file `path` of an earlier copy when no copy holds it locked any
  /// more (it was killed, or the machine went down); one still being written stays. Never
  /// waits for the lock.
  virtual void RemoveIfAbandoned(const std::string& path) = 0;
};

/// Copies `from` to the new file `to` so that `to` names, at every instant, either nothing
/// or the complete copy: the bytes go to a file beside `to` that has no name, or a fresh
/// temporary name where the file system cannot make files without one, reach the device,
/// and only then take the name `to`, which is never replaced. On any failure the new file
/// goes again. A copy killed on the way leaves nothing where the new file had no name, and
/// otherwise a file whose name IsPartialCopyName knows, which the next copy into that folder
/// clears away.
bool CopyWithoutReplacing(CopySteps& steps, const std::string& from, const std::string& to);

/// The name that every temporary file of a copy starts with: a dot file, which matches
/// neither "*.pud" nor "*.sav".
inline constexpr std::string_view kPartialCopyPrefix = ".tarvik-partial-";

/// True for the name (not the path) of a temporary file of a copy, which lists of files
/// leave out: one a killed copy left behind is no map.
bool IsPartialCopyName(std::string_view name);

}  // namespace tarvik::platform
