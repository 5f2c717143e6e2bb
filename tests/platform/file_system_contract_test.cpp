// What both file systems owe their callers, checked on each through the interface alone:
// the fake must behave as the real one does.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_attributes.h"
#include "platform/memory_file_system.h"
#include "platform/posix_file_system.h"
#include "real_files.h"

namespace tarvik::platform {
namespace {

std::vector<std::byte> Bytes(const std::string& text) {
  std::vector<std::byte> bytes(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) bytes[i] = static_cast<std::byte>(text[i]);
  return bytes;
}

/// A folder in a temporary place on this machine.
class PosixFolder {
 public:
  FileSystem& Fs() { return fs_; }
  std::string Path(const std::string& name) const { return dir_.File(name); }
  void Write(const std::string& name, const std::string& text) { dir_.Write(name, Bytes(text)); }
  void MakeFolder(const std::string& name) { std::filesystem::create_directory(Path(name)); }
  // Asked of the folder in use, since support for extended attributes depends on the file system
  // the temporary folder lies on.
  bool KeepsDosAttrib() const { return test::FolderKeepsDosAttrib(dir_); }

 private:
  test::TempDir dir_;
  PosixFileSystem fs_;
};

/// A folder in the fake.
class MemoryFolder {
 public:
  MemoryFolder() { fs_.AddDirectory("/maps"); }
  FileSystem& Fs() { return fs_; }
  // An empty name gives "/maps/", with the slash at its end; the listing tests pass the folder in
  // that spelling.
  std::string Path(const std::string& name) const { return "/maps/" + name; }
  void Write(const std::string& name, const std::string& text) { fs_.AddFile(Path(name), Bytes(text)); }
  void MakeFolder(const std::string& name) { fs_.AddDirectory(Path(name)); }
  bool KeepsDosAttrib() const { return true; }

 private:
  MemoryFileSystem fs_;
};

/// Everything the interface tells about one path.
struct Seen {
  // A path that cannot be opened keeps the empty text and the zero date, so two such results
  // differ only in what FileExists and GetFileAttributes say.
  bool exists = false;
  std::string text;
  std::uint32_t attributes = 0;
  std::int32_t lastWrite = 0;
  // The copy and move tests compare whole values, so a change in the text, the attributes or the
  // date alone is enough to fail them.
  bool operator==(const Seen&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints both values when a comparison
// fails. The stream goes back to decimal before the date, as std::hex would otherwise stick.
std::ostream& operator<<(std::ostream& out, const Seen& seen) {
  return out << (seen.exists ? "file" : "no file") << " \"" << seen.text << "\" attributes 0x"
             << std::hex << seen.attributes << std::dec << " date " << seen.lastWrite;
}

template <typename Folder>
class FileSystemContract : public testing::Test {
 protected:
  /// Writes a file and gives it `attributes`; skips the test where the folder cannot hold
  /// hidden or system.
  std::string Make(const std::string& name, const std::string& text,
                   std::uint32_t attributes = attr::kArchive) {
    folder_.Write(name, text);
    const std::string path = folder_.Path(name);
    // A file just written is expected to carry kArchive already, which AttributeWordsRoundTrip
    // checks, so the default needs no call.
    if (attributes != attr::kArchive) {
      // EXPECT rather than ASSERT: a fatal assertion returns without a value and does not compile
      // in a function that returns a string.
      EXPECT_TRUE(fs_.SetFileAttributes(path, attributes));
    }
    return path;
  }

  void RequireDosAttrib() {
    if (!folder_.KeepsDosAttrib()) GTEST_SKIP() << "the temporary folder keeps no user.* extended attributes";
  }

  // Gathers the state through the interface's queries alone, so it can be taken before and after
  // an operation and compared.
  Seen Look(const std::string& path) {
    Seen seen;
    seen.exists = fs_.FileExists(path);
    seen.attributes = fs_.GetFileAttributes(path);
    // The reader lives only inside this if. It must be gone on return, because a second
    // OpenForReading of the same path fails while one is held, and the tests look at one file
    // several times.
    if (const auto file = fs_.OpenForReading(path)) {
      std::string text(static_cast<std::size_t>(file->Size()), '\0');
      // Cut to the count ReadAt returns, so a short read shows up as a shorter text and not as
      // trailing NULs.
      text.resize(file->ReadAt(0, std::as_writable_bytes(std::span(text))));
      seen.text = text;
      seen.lastWrite = file->LastWriteDosDate();
    }
    return seen;
  }

  Folder folder_;
  // Bound to the file system inside folder_, so folder_ has to be declared first. GoogleTest
  // builds a new fixture for each test, which therefore starts with a folder of its own.
  FileSystem& fs_ = folder_.Fs();
};

// GoogleTest calls GetName for each type in the list to name its suite; without it the two runs
// would be told apart only by the numbers 0 and 1.
class FolderNames {
 public:
  template <typename Folder>
  static std::string GetName(int) {
    return std::is_same_v<Folder, PosixFolder> ? "Posix" : "Memory";
  }
};

using Folders = testing::Types<PosixFolder, MemoryFolder>;
// Each TYPED_TEST below is built and run once per folder type. The bodies write this-> because the
// fixture is a dependent base, whose members are not found by plain name.
TYPED_TEST_SUITE(FileSystemContract, Folders, FolderNames);

TYPED_TEST(FileSystemContract, ListsTheFilesAndFoldersOfAFolderAndNothingElse) {
  this->Make("b.pud", "b");
  this->Make("A.SAV", "a");
  this->folder_.MakeFolder("sub");
  this->folder_.MakeFolder("sub/deeper");
  this->Make("sub/inner.pud", "inner");

  std::vector<DirectoryEntry> entries = this->fs_.ListDirectory(this->folder_.Path(""));
  // The order of a listing is not part of the contract, so it is sorted first. The comparison is
  // by bytes, which puts the capital of "A.SAV" before "b.pud".
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.Name < b.Name; });
  std::vector<std::pair<std::string, EntryKind>> seen;
  for (const DirectoryEntry& entry : entries) seen.emplace_back(entry.Name, entry.Kind);
  // "deeper" and "inner.pud" are missing here because a listing goes one level down only; "." and
  // ".." must not show up either.
  const std::vector<std::pair<std::string, EntryKind>> expected = {
      {"A.SAV", EntryKind::File}, {"b.pud", EntryKind::File}, {"sub", EntryKind::Directory}};
  EXPECT_EQ(seen, expected);
  // An absent folder and a plain file both give an empty list here. A caller who must tell failure
  // from emptiness needs ReadDirectoryWithStatus.
  EXPECT_TRUE(this->fs_.ListDirectory(this->folder_.Path("absent")).empty());
  EXPECT_TRUE(this->fs_.ListDirectory(this->folder_.Path("b.pud")).empty());
}

TYPED_TEST(FileSystemContract, ListsWithTheStatusOfTheWantedEntriesAsStatusOfGivesIt) {
  this->Make("b.pud", "bb");
  this->Make("readme.txt", "text");
  this->folder_.MakeFolder("sub.pud");  // a folder with a map's name gets its status too
  this->Make("sub.pud/inner.pud", "inner");
  const std::string folder = this->folder_.Path("");
  std::string whyNot;
  // The predicate chooses which entries get a status, not which are listed: readme.txt still comes
  // back, with an empty optional.
  auto entries = this->fs_.ReadDirectoryWithStatus(folder, whyNot, [](std::string_view name) {
    return name.ends_with(".pud");
  });
  ASSERT_TRUE(entries.has_value());
  std::sort(entries->begin(), entries->end(), [](const auto& a, const auto& b) { return a.entry.Name < b.entry.Name; });
  ASSERT_EQ(entries->size(), 3u);
  const std::string names[] = {"b.pud", "readme.txt", "sub.pud"};
  const EntryKind kinds[] = {EntryKind::File, EntryKind::File, EntryKind::Directory};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    const auto& [entry, status] = (*entries)[i];
    EXPECT_EQ(entry.Name, names[i]);
    EXPECT_EQ(entry.Kind, kinds[i]);
    const bool wanted = names[i] != "readme.txt";
    ASSERT_EQ(status.has_value(), wanted);
    if (!wanted) continue;
    // The status from the listing has to equal one asked for separately, field by field, so that
    // callers can compare the two kinds with each other.
    const std::optional<FileStatus> alone = this->fs_.StatusOf(this->folder_.Path(names[i]));
    ASSERT_TRUE(alone.has_value());
    EXPECT_EQ(status->kind, alone->kind);
    EXPECT_EQ(status->size, alone->size);
    EXPECT_EQ(status->modifiedNs, alone->modifiedNs);
    EXPECT_EQ(status->inode, alone->inode);
    EXPECT_EQ(status->device, alone->device);
  }
  // After the sort the first entry is b.pud, whose text "bb" is two bytes long.
  EXPECT_EQ((*entries)[0].status->size, 2);
  // A folder that is not there is told from an empty one, with the system's word.
  whyNot.clear();
  EXPECT_FALSE(this->fs_.ReadDirectoryWithStatus(this->folder_.Path("absent"), whyNot, [](std::string_view) {
    return true;
  }));
  EXPECT_FALSE(whyNot.empty());
}

// A slash after the folder's name makes no difference, while an empty path is refused and not
// taken for the current folder.
TYPED_TEST(FileSystemContract, OnlyAnExistingFolderCanBeEntered) {
  this->Make("b.pud", "b");
  this->folder_.MakeFolder("sub");
  EXPECT_TRUE(this->fs_.IsEnterableDirectory(this->folder_.Path("sub")));
  EXPECT_TRUE(this->fs_.IsEnterableDirectory(this->folder_.Path("sub/")));
  EXPECT_FALSE(this->fs_.IsEnterableDirectory(this->folder_.Path("b.pud")));
  EXPECT_FALSE(this->fs_.IsEnterableDirectory(this->folder_.Path("absent")));
  EXPECT_FALSE(this->fs_.IsEnterableDirectory(""));
}

TYPED_TEST(FileSystemContract, CopyMakesAnEqualNewFileAndLeavesTheSource) {
  this->RequireDosAttrib();
  const std::string from = this->Make("CASTLE.PUD", "scenario bytes", attr::kHidden | attr::kArchive);
  // Taken before the copy, as the copy must match it in text, attributes and last write date, and
  // the source must still match it afterwards.
  const Seen source = this->Look(from);
  const std::string to = this->folder_.Path("CASTLE.BAK");

  ASSERT_TRUE(this->fs_.CopyFile(from, to));
  EXPECT_EQ(this->Look(to), source);
  EXPECT_EQ(this->Look(from), source);
}

TYPED_TEST(FileSystemContract, CopyNeverReplacesAnExistingFile) {
  const std::string from = this->Make("NEW.PUD", "new");
  // The target differs from the source in text and in attributes, so a copy that truncated it, or
  // only passed on the source's attributes, would be noticed.
  const std::string to = this->Make("OLD.PUD", "old", attr::kReadOnly | attr::kArchive);
  const Seen source = this->Look(from);
  const Seen target = this->Look(to);

  EXPECT_FALSE(this->fs_.CopyFile(from, to));
  EXPECT_EQ(this->Look(to), target);
  EXPECT_EQ(this->Look(from), source);
}

// Opening the target for writing with truncation would empty the source here, so the refusal has
// to come before any byte is written.
TYPED_TEST(FileSystemContract, CopyOntoItselfFailsAndChangesNothing) {
  const std::string path = this->Make("SELF.PUD", "self");
  const Seen before = this->Look(path);

  EXPECT_FALSE(this->fs_.CopyFile(path, path));
  EXPECT_EQ(this->Look(path), before);
}

// Besides the results, the test looks at what is left: a copy that made its target before finding
// the source unusable would leave an empty COPY.PUD.
TYPED_TEST(FileSystemContract, CopyFailsWithoutLeavingAnything) {
  const std::string file = this->Make("A.PUD", "a");
  this->folder_.MakeFolder("maps");
  const std::string folder = this->folder_.Path("maps");
  const std::string missing = this->folder_.Path("MISSING.PUD");
  const std::string into = this->folder_.Path("nowhere/A.PUD");
  const std::string copy = this->folder_.Path("COPY.PUD");

  EXPECT_FALSE(this->fs_.CopyFile(file, into)) << "into a folder that does not exist";
  EXPECT_FALSE(this->fs_.CopyFile(missing, copy)) << "from a file that does not exist";
  EXPECT_FALSE(this->fs_.CopyFile(folder, copy)) << "from a folder";
  EXPECT_FALSE(this->fs_.CopyFile(file, folder)) << "onto a folder";
  EXPECT_FALSE(this->fs_.FileExists(into));
  EXPECT_FALSE(this->fs_.FileExists(copy));
  EXPECT_EQ(this->fs_.GetFileAttributes(folder), attr::kDirectory);
}

TYPED_TEST(FileSystemContract, MoveRenamesTheFileWithItsAttributes) {
  this->RequireDosAttrib();
  // Without kArchive, so a move that marked the file as new would show. Read-only does not stop a
  // move, though it does stop DeleteFile.
  const std::string from = this->Make("OLD.PUD", "map", attr::kSystem | attr::kReadOnly);
  const Seen before = this->Look(from);
  const std::string to = this->folder_.Path("NEW.PUD");

  ASSERT_TRUE(this->fs_.MoveFile(from, to));
  EXPECT_EQ(this->Look(to), before);
  EXPECT_FALSE(this->fs_.FileExists(from));
}

// POSIX rename replaces an existing target and reports success when both names are the same file;
// the contract wants failure in both cases.
TYPED_TEST(FileSystemContract, MoveNeverReplacesAnExistingFile) {
  const std::string from = this->Make("A.PUD", "a");
  const std::string to = this->Make("B.PUD", "b");
  const Seen source = this->Look(from);
  const Seen target = this->Look(to);

  EXPECT_FALSE(this->fs_.MoveFile(from, to));
  EXPECT_FALSE(this->fs_.MoveFile(from, from));
  EXPECT_EQ(this->Look(from), source);
  EXPECT_EQ(this->Look(to), target);
}

// Plain rename would also accept a folder as the source, so the refusal has to be made on purpose.
// Asking for the attributes of "renamed" shows that nothing appeared there, neither file nor
// folder.
TYPED_TEST(FileSystemContract, MoveLeavesFoldersAlone) {
  this->folder_.MakeFolder("maps");
  const std::string file = this->Make("A.PUD", "a");
  const std::string folder = this->folder_.Path("maps");
  const std::string renamed = this->folder_.Path("renamed");

  EXPECT_FALSE(this->fs_.MoveFile(folder, renamed));
  EXPECT_FALSE(this->fs_.MoveFile(file, folder));
  EXPECT_EQ(this->fs_.GetFileAttributes(folder), attr::kDirectory);
  EXPECT_EQ(this->fs_.GetFileAttributes(renamed), attr::kInvalid);
  EXPECT_TRUE(this->fs_.FileExists(file));
}

TYPED_TEST(FileSystemContract, DeleteRemovesAWritableFile) {
  const std::string path = this->Make("GONE.PUD", "gone");
  ASSERT_TRUE(this->fs_.DeleteFile(path));
  EXPECT_FALSE(this->fs_.FileExists(path));
  EXPECT_EQ(this->fs_.GetFileAttributes(path), attr::kInvalid);
}

// POSIX unlink goes by the permissions of the containing folder, not those of the file, so
// refusing a read-only file takes a check of its own.
TYPED_TEST(FileSystemContract, DeleteRefusesReadOnlyFilesFoldersAndMissingFiles) {
  const std::string readOnly = this->Make("KEEP.PUD", "keep", attr::kReadOnly | attr::kArchive);
  const Seen before = this->Look(readOnly);
  this->folder_.MakeFolder("maps");

  EXPECT_FALSE(this->fs_.DeleteFile(readOnly));
  EXPECT_FALSE(this->fs_.DeleteFile(this->folder_.Path("maps")));
  EXPECT_FALSE(this->fs_.DeleteFile(this->folder_.Path("MISSING.PUD")));
  EXPECT_EQ(this->Look(readOnly), before);
  EXPECT_EQ(this->fs_.GetFileAttributes(this->folder_.Path("maps")), attr::kDirectory);
}

TYPED_TEST(FileSystemContract, AttributeWordsRoundTrip) {
  this->RequireDosAttrib();
  const std::string path = this->Make("WORDS.PUD", "words");
  EXPECT_EQ(this->fs_.GetFileAttributes(path), attr::kArchive) << "a new file";

  // Each word is set over the one before, so bits must be cleared as well as set: going from 0x27
  // to 0x03 has to drop 0x24, and the first word, 0x00, has to drop the kArchive of the new file.
  for (const std::uint32_t word : {0x00u, 0x01u, 0x02u, 0x04u, 0x20u, 0x21u, 0x26u, 0x27u, 0x03u}) {
    ASSERT_TRUE(this->fs_.SetFileAttributes(path, word)) << word;
    EXPECT_EQ(this->fs_.GetFileAttributes(path), word) << word;
  }
  // The directory bit and the bits the word does not know are no attributes to set.
  ASSERT_TRUE(this->fs_.SetFileAttributes(path, 0x80 | attr::kDirectory | attr::kHidden));
  // The surplus bits are dropped silently: the call succeeds, and only kHidden is read back.
  EXPECT_EQ(this->fs_.GetFileAttributes(path), attr::kHidden);
}

TYPED_TEST(FileSystemContract, FolderIsNoFile) {
  this->folder_.MakeFolder("maps");
  const std::string folder = this->folder_.Path("maps");

  EXPECT_EQ(this->fs_.GetFileAttributes(folder), attr::kDirectory);
  EXPECT_FALSE(this->fs_.FileExists(folder));
  EXPECT_EQ(this->fs_.OpenForReading(folder), nullptr);
  // A folder's word is fixed: the attempt is refused, and the next query still gives kDirectory
  // alone.
  EXPECT_FALSE(this->fs_.SetFileAttributes(folder, attr::kHidden));
  EXPECT_EQ(this->fs_.GetFileAttributes(folder), attr::kDirectory);
}

TYPED_TEST(FileSystemContract, MissingFileFailsEveryQuery) {
  const std::string path = this->folder_.Path("MISSING.PUD");
  EXPECT_FALSE(this->fs_.FileExists(path));
  EXPECT_EQ(this->fs_.GetFileAttributes(path), attr::kInvalid);
  EXPECT_FALSE(this->fs_.SetFileAttributes(path, attr::kArchive));
  EXPECT_EQ(this->fs_.OpenForReading(path), nullptr);
  EXPECT_FALSE(this->fs_.FileExists(path)) << "the attribute change made no file";
}

TYPED_TEST(FileSystemContract, UnusablePathsFailAndChangeNothing) {
  const std::string file = this->Make("A.PUD", "a");
  const Seen before = this->Look(file);
  const std::string copy = this->folder_.Path("COPY.PUD");
  // Grows by two characters at a time to at least 4100, and the name adds five more, which passes
  // Linux's PATH_MAX of 4096. Each component stays short, so only the total length can make the
  // path fail.
  std::string overLong = this->folder_.Path("");
  while (overLong.size() < 4100) overLong += "./";  // ./././…/A.PUD names the file
  overLong += "A.PUD";

  // The string with the NUL is built with an explicit length of 5, since the constructor without
  // one would stop at the NUL. Cut at that NUL, the path would name A.PUD itself, so passing it on
  // as a C string would reach a real file. The last name, at 256 characters, is one over the
  // NAME_MAX of 255.
  const std::vector<std::pair<const char*, std::string>> unusable = {
      {"empty", ""},
      {"a NUL inside, the file's own name before it", file + std::string("\0.BAK", 5)},
      {"longer than PATH_MAX", overLong},
      {"a name longer than NAME_MAX", this->folder_.Path(std::string(256, 'N'))},
  };
  // Each path is tried as the source and as the target. Every round must leave A.PUD as it was and
  // make no COPY.PUD, so the next round starts from the same state.
  for (const auto& [what, path] : unusable) {
    SCOPED_TRACE(what);
    EXPECT_FALSE(this->fs_.FileExists(path));
    EXPECT_EQ(this->fs_.GetFileAttributes(path), attr::kInvalid);
    EXPECT_EQ(this->fs_.OpenForReading(path), nullptr);
    EXPECT_FALSE(this->fs_.SetFileAttributes(path, attr::kReadOnly));
    EXPECT_FALSE(this->fs_.DeleteFile(path));
    EXPECT_FALSE(this->fs_.CopyFile(path, copy));
    EXPECT_FALSE(this->fs_.CopyFile(file, path));
    EXPECT_FALSE(this->fs_.MoveFile(path, copy));
    EXPECT_FALSE(this->fs_.MoveFile(file, path));
    EXPECT_EQ(this->Look(file), before);
    EXPECT_FALSE(this->fs_.FileExists(copy));
  }
}

TYPED_TEST(FileSystemContract, AFailedOpenSaysWhy) {
  this->folder_.MakeFolder("FOLDER.PUD");
  const std::string held = this->Make("HELD.PUD", "held");
  // Kept alive to the end of the test: the HELD.PUD case fails only because this reader still
  // holds the file.
  const auto reader = this->fs_.OpenForReading(held);
  ASSERT_NE(reader, nullptr);
  // The quoted reasons are the system's texts for ENOENT, EISDIR, EINVAL and ENAMETOOLONG, which
  // the fake has to give word for word. A held file gets the program's own constant instead.
  const std::pair<std::string, const char*> cases[] = {
      {this->folder_.Path("MISSING.PUD"), "No such file or directory"},
      {this->folder_.Path("FOLDER.PUD"), "Is a directory"},
      {held, kLockedByAnotherProgram},
      {"", "No such file or directory"},
      {held + std::string("\0.BAK", 5), "Invalid argument"},
      {this->folder_.Path(std::string(256, 'N')), "File name too long"},
  };
  for (const auto& [path, reason] : cases) {
    // New for each case, so a reason left from the case before cannot pass for this one.
    std::string whyNot;
    EXPECT_EQ(this->fs_.OpenForReading(path, whyNot), nullptr) << path;
    EXPECT_EQ(whyNot, reason) << path;
  }
}

TYPED_TEST(FileSystemContract, OneReaderAtATimeButCopiesMayRead) {
  const std::string path = this->Make("HELD.PUD", "held");
  {
    const auto reader = this->fs_.OpenForReading(path);
    ASSERT_NE(reader, nullptr);
    // The exclusive open test of a second reading fails while the first holds the file.
    EXPECT_EQ(this->fs_.OpenForReading(path), nullptr);
    // CopyFile has to read its source without claiming it as OpenForReading does, or a file in use
    // could not be backed up.
    EXPECT_TRUE(this->fs_.CopyFile(path, this->folder_.Path("HELD.BAK")));
  }
  // The reader was destroyed with the block above, and that alone must free the file.
  EXPECT_NE(this->fs_.OpenForReading(path), nullptr) << "the reader let go";
}

TYPED_TEST(FileSystemContract, ReaderReadsUpToTheEnd) {
  const std::string path = this->Make("SHORT.PUD", "0123456789");
  const auto reader = this->fs_.OpenForReading(path);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->Size(), 10);

  std::array<std::byte, 8> out{};
  // The file has 10 bytes, so from offset 6 only 4 of the 8 asked for are there, "6789". At the
  // end or beyond it, the count is 0 and not an error.
  EXPECT_EQ(reader->ReadAt(6, out), 4u);
  EXPECT_EQ(out[0], std::byte{'6'});
  EXPECT_EQ(reader->ReadAt(10, out), 0u);
  EXPECT_EQ(reader->ReadAt(50, out), 0u);
}

}  // namespace
}  // namespace tarvik::platform
