#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/memory_file_system.h"
#include "ui/Fileman/film_operations.h"
#include "ui/Fileman/film_request.h"

namespace tarvik::test {

/// One request of the file manager as the user makes it, with full paths.
struct FilmStep {
  ui::FilmMode mode = ui::FilmMode::Delete;
  std::string source;
  /// The copy's or move's target; for a rename the new name's path in the same folder.
  std::string target;
  /// The ticked attribute boxes in attributes mode.
  std::uint32_t ticked = 0;
};
std::ostream& operator<<(std::ostream& out, const FilmStep& step);

/// Carries the step out through the dialog's file work, as OK would: a copy typed as an
/// absolute path, a move with Special (folder and name), a rename by its bare name.
ui::FilmOutcome CarryOutStep(const FilmStep& step, platform::FileSystem& fileSystem);

/// What a user sees of one file.
struct FileContent {
  std::vector<std::byte> bytes;
  std::uint32_t attributes = 0;
  bool operator==(const FileContent&) const = default;
};
std::ostream& operator<<(std::ostream& out, const FileContent& content);

/// The files a user can see, by path; the temporary files of copies are left out, as the
/// file list leaves them out.
using UserFiles = std::map<std::string, FileContent>;
std::ostream& operator<<(std::ostream& out, const UserFiles& files);

UserFiles UserFilesOf(platform::MemoryFileSystem& fs);
/// The paths of temporary files of copies.
std::vector<std::string> LeftoversOf(platform::MemoryFileSystem& fs);

/// `count` bytes that differ from those of any other seed at almost every offset.
std::vector<std::byte> SeededBytes(std::size_t count, std::uint32_t seed);

}  // namespace tarvik::test
