#include "cli/file_walk.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_set>

#include "platform/archive_reading.h"
#include "platform/file_system.h"
#include "platform/native_path.h"

namespace tarvik::cli {
namespace {

namespace fs = std::filesystem;

bool EndsWithIgnoringCase(std::string_view name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  const auto tail = name.substr(name.size() - suffix.size());
  return std::equal(tail.begin(), tail.end(), suffix.begin(), [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  });
}

class Walker {
 public:
  Walker(std::vector<std::string>& files, std::vector<WalkProblem>& problems)
      : files_(files), problems_(problems) {}

  void Walk(const std::string& folder) {
    if (IsBeingWalked(folder)) return;
    std::vector<Entry> entries = ReadEntries(folder);
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    ancestors_.push_back(fs::path(folder));
    for (const Entry& entry : entries) {
      const std::string path = platform::JoinPath(folder, entry.name);
      if (entry.isFolder)
        Walk(path);
      else if (IsUserFileName(entry.name))
        files_.push_back(path);
      else if (platform::IsArchiveName(entry.name) && IsArchive(path))
        WalkArchive(path);
    }
    ancestors_.pop_back();
  }

  /// The user files of an archive, from one reading of its headers. An archive that will
  /// not open stays in the list, for its examination to say why.
  void WalkArchive(const std::string& archive) {
    std::string whyNot;
    auto file = platform::RealFileSystem().OpenForReading(archive, whyNot);
    if (!file) {
      files_.push_back(archive);
      return;
    }
    const platform::ArchiveListing listing = platform::ListArchive(std::move(file));
    // A name given twice is one path, which opens the first member of that name: listed
    // once, as the collection lists it.
    std::unordered_set<std::string> names;
    for (const platform::ArchiveMember& member : listing.members) {
      if (member.kind != platform::MemberKind::Folder && IsUserFileName(member.name) &&
          names.insert(member.name).second)
        files_.push_back(platform::JoinMemberPath(archive, member.name));
    }
    if (listing.problem) problems_.push_back({archive, *listing.problem, true});
  }

 private:
  struct Entry {
    std::string name;
    bool isFolder;
  };

  /// The entries of `folder`, from one reading of it: the listing gives each entry's type,
  /// so only links (and entries of a type the file system does not tell) are looked up.
  /// Those read before a failure when its reading fails.
  std::vector<Entry> ReadEntries(const std::string& folder) {
    std::vector<Entry> entries;
    std::error_code error;
    fs::directory_iterator iterator(fs::path(folder), error);
    for (; !error && iterator != fs::directory_iterator(); iterator.increment(error)) {
      std::error_code typeError;
      entries.push_back({iterator->path().filename().native(), iterator->is_directory(typeError)});
    }
    if (error) problems_.push_back({folder, error.message()});
    return entries;
  }

  bool IsBeingWalked(const std::string& folder) const {
    std::error_code error;
    return std::any_of(ancestors_.begin(), ancestors_.end(), [&](const fs::path& ancestor) {
      return fs::equivalent(ancestor, fs::path(folder), error);
    });
  }

  std::vector<std::string>& files_;
  std::vector<WalkProblem>& problems_;
  std::vector<fs::path> ancestors_;
};

}  // namespace

bool IsFolder(const std::string& path) {
  std::error_code error;
  return fs::is_directory(fs::path(path), error);
}

bool IsArchive(const std::string& path) {
  std::error_code error;
  return platform::IsArchiveName(path) && fs::is_regular_file(fs::path(path), error);
}

bool IsUserFileName(std::string_view name) {
  return EndsWithIgnoringCase(name, ".pud") || EndsWithIgnoringCase(name, ".sav");
}

std::vector<std::string> CollectFiles(const std::vector<std::string>& arguments, bool recursive,
                                      std::vector<WalkProblem>& problems) {
  if (!recursive) return arguments;
  std::vector<std::string> files;
  Walker walker(files, problems);
  for (const std::string& argument : arguments) {
    if (IsFolder(argument))
      walker.Walk(argument);
    else if (IsArchive(argument))
      walker.WalkArchive(argument);
    else
      files.push_back(argument);
  }
  return files;
}

}  // namespace tarvik::cli
