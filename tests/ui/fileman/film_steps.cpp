/*
 * Turns one step of a test into the request and choice that the dialog's file work takes, and
 * reads back what the memory file system then holds. The listing is split by one name test into
 * the files a user sees and the temporary files of copies, so a path lands in exactly one of the
 * two. The stream operators serve failure messages, and seeded bytes give files reproducible
 * content.
 */
#include "film_steps.h"

#include <random>

#include "platform/native_path.h"
#include "platform/copy_steps.h"

namespace tarvik::test {
namespace {

using platform::FileNameOf;
using platform::ParentDirOf;

const char* ModeName(ui::FilmMode mode) {
  switch (mode) {
    case ui::FilmMode::Delete: return "delete";
    case ui::FilmMode::Copy: return "copy";
    case ui::FilmMode::Rename: return "rename";
    case ui::FilmMode::Move: return "move";
    case ui::FilmMode::Attributes: return "attributes";
  }
  return "?";
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const FilmStep& step) {
  out << ModeName(step.mode) << ' ' << step.source;
  // The stream keeps its number base, so decimal is restored for whatever is printed next.
  if (step.mode == ui::FilmMode::Attributes) return out << " to 0x" << std::hex << step.ticked << std::dec;
  if (step.mode != ui::FilmMode::Delete) out << " -> " << step.target;
  return out;
}

ui::FilmOutcome CarryOutStep(const FilmStep& step, platform::FileSystem& fileSystem) {
  ui::FilmRequest request;
  ui::RecordRequest(request, step.mode, step.source);
  ui::FilmChoice choice;
  switch (step.mode) {
    case ui::FilmMode::Copy: choice.editText = step.target; break;
    // Only the last part is passed on, so "/maps/C.PUD" becomes "C.PUD"; a different folder in the
    // target would be dropped silently.
    case ui::FilmMode::Rename: choice.editText = FileNameOf(step.target); break;
    case ui::FilmMode::Move:
      request.ExtendedTarget = true;
      choice.listDirectory = ParentDirOf(step.target);
      choice.editText = FileNameOf(step.target);
      break;
    case ui::FilmMode::Attributes:
      // Read before the request is carried out, so it holds the word from before the change.
      request.FileAttrs = fileSystem.GetFileAttributes(step.source);
      choice.tickedAttributes = step.ticked;
      break;
    case ui::FilmMode::Delete: break;
  }
  return ui::CarryOut(request, choice, fileSystem);
}

std::ostream& operator<<(std::ostream& out, const FileContent& content) {
  std::uint32_t sum = 0;  // enough to tell two contents apart in a message
  // The order of bytes counts: 1, 2 gives 33, while 2, 1 gives 63. Long files wrap modulo 2^32.
  for (const std::byte byte : content.bytes) sum = sum * 31 + static_cast<std::uint32_t>(byte);
  return out << content.bytes.size() << " bytes (sum " << std::hex << sum << "), attributes 0x" << content.attributes
             << std::dec;
}

std::ostream& operator<<(std::ostream& out, const UserFiles& files) {
  out << '{';
  for (const auto& [path, content] : files) out << ' ' << path << ": " << content << ';';
  return out << " }";
}

UserFiles UserFilesOf(platform::MemoryFileSystem& fs) {
  UserFiles files;
  for (const std::string& path : fs.FilePaths()) {
    if (platform::IsPartialCopyName(FileNameOf(path))) continue;
    const auto* file = fs.Find(path);
    files[path] = {file->bytes, file->attributes};
  }
  return files;
}

std::vector<std::string> LeftoversOf(platform::MemoryFileSystem& fs) {
  std::vector<std::string> leftovers;
  for (const std::string& path : fs.FilePaths())
    if (platform::IsPartialCopyName(FileNameOf(path))) leftovers.push_back(path);
  return leftovers;
}

std::vector<std::byte> SeededBytes(std::size_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::byte> bytes(count);
  // One draw per byte, of which the low eight bits stay.
  for (std::byte& byte : bytes) byte = static_cast<std::byte>(random());
  return bytes;
}

}  // namespace tarvik::test
