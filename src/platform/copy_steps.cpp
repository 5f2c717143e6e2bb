#include "platform/copy_steps.h"

#include <cerrno>
#include <cstdint>
#include <random>

#include "platform/native_path.h"
#include "platform/path_limits.h"

namespace tarvik::platform {
namespace {

constexpr int kNameAttempts = 100;
constexpr std::string_view kHexDigits = "0123456789abcdef";
constexpr std::size_t kSuffixDigits = 12;

/// A fresh temporary name in the folder of `to`. Random rather than counted, so that two
/// processes copying into one folder rarely meet; the exclusive create decides.
std::string TemporaryNameBeside(const std::string& to) {
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::uint64_t bits = random();
  std::string name(kPartialCopyPrefix);
  for (std::size_t i = 0; i < kSuffixDigits; ++i, bits >>= 4) name += kHexDigits[bits & 0xF];
  return DirectoryOf(to) + name;
}

bool CreateUnderTemporaryName(CopySteps& steps, const std::string& to, std::string& temporary) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    temporary = TemporaryNameBeside(to);
    if (!IsUsablePath(temporary)) return false;
    if (steps.CreateNew(temporary)) return true;
    if (errno != EEXIST) return false;
  }
  return false;
}

bool FillNew(CopySteps& steps) {
  for (;;) {
    switch (steps.CopyPiece()) {
      case CopySteps::Piece::kCopied: continue;
      case CopySteps::Piece::kEnd: return true;
      case CopySteps::Piece::kFailed: return false;
    }
  }
}

/// The errors by which open(2) says that a folder's file system makes no anonymous files.
bool MakesNoAnonymousFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

/// Where copies have to take temporary names, those of copies killed on the way stay; the
/// next copy into the folder clears them away.
void ClearAbandonedCopies(CopySteps& steps, const std::string& to) {
  for (const std::string& name : steps.PartialCopiesIn(ParentDirOf(to))) steps.RemoveIfAbandoned(DirectoryOf(to) + name);
}

}  // namespace

bool CopyWithoutReplacing(CopySteps& steps, const std::string& from, const std::string& to) {
  if (!IsUsablePath(from) || !IsUsablePath(to)) return false;
  // The early look only spares the work of a copy that cannot take its name; the naming
  // step itself is what refuses to replace.
  if (!steps.OpenSource(from) || !steps.NameIsFree(to)) return false;

  // Empty while the new file has no name at all.
  std::string temporary;
  if (!steps.CreateAnonymous(ParentDirOf(to))) {
    if (!MakesNoAnonymousFiles(errno)) return false;
    ClearAbandonedCopies(steps, to);
    if (!CreateUnderTemporaryName(steps, to, temporary)) return false;
  }
  // The attribute word goes before the mode: a read-only copy no longer takes one. The
  // bytes reach the device before the name does, or a crash could leave the name on an
  // empty file.
  if (!FillNew(steps) || !steps.CopyMetadata() || !steps.SyncNew() ||
      !(temporary.empty() ? steps.NameAnonymous(to) : steps.NameNew(temporary, to))) {
    if (!temporary.empty()) steps.RemoveNew(temporary);
    return false;
  }
  // A move removes its source only after this: the new name is on the device too.
  const std::string folder = ParentDirOf(to);
  steps.SyncFolder(folder.empty() ? "." : folder);  // a bare name lies in the working directory
  return true;
}

bool IsPartialCopyName(std::string_view name) {
  return name.size() == kPartialCopyPrefix.size() + kSuffixDigits && name.starts_with(kPartialCopyPrefix) &&
         name.substr(kPartialCopyPrefix.size()).find_first_not_of(kHexDigits) == std::string_view::npos;
}

}  // namespace tarvik::platform
