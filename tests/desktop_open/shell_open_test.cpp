// Opening a document with its associated program, through the real GIO. Each test builds a
// desktop of its own in a temporary folder: a MIME database that knows *.pud and *.sav, a
// desktop entry for the argument recorder, and a default-application choice for *.pud.
// GIO reads the XDG variables once per process, so every opening runs in a child process
// whose environment points at that desktop alone.
#include "platform/desktop/shell_open.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "run_program.h"
#include "support/test_files.h"

#ifdef TARVIK_COVERAGE_DUMP
// gcov's runtime: writes the counters that _exit would otherwise drop.
extern "C" void __gcov_dump();
#endif

namespace tarvik::desktop {
namespace {

namespace fs = std::filesystem;

constexpr char kUpdateMimeDatabase[] = "/usr/bin/update-mime-database";
constexpr char kEntryName[] = "tarvik-test-recorder.desktop";
constexpr char kMimePackage[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-tarvik-test-scenario">
    <comment>Test scenario</comment>
    <glob pattern="*.pud"/>
  </mime-type>
  <mime-type type="application/x-tarvik-test-savegame">
    <comment>Test savegame, no program handles it</comment>
    <glob pattern="*.sav"/>
  </mime-type>
</mime-info>
)";

void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

/// One argument of a desktop entry's Exec line: quoted for the Exec rules, then escaped
/// for the key file, with "%" doubled so that it is no field code.
std::string ExecArgument(const std::string& argument) {
  std::string quoted = "\"";
  for (const char c : argument) {
    if (c == '"' || c == '`' || c == '$') quoted += "\\\\";
    if (c == '\\') quoted += "\\\\\\";
    if (c == '%') quoted += '%';
    quoted += c;
  }
  return quoted + '"';
}

/// What the recorder saw: the folder it ran in and its arguments after the record file.
struct Recording {
  std::string workingDirectory;
  std::vector<std::string> arguments;
};

/// The program the private desktop associates with *.pud.
struct AssociatedProgram {
  std::string executable = TARVIK_ARGUMENT_RECORDER;
  std::string extraEntryLines;  ///< further keys of its desktop entry
};

class PrivateDesktop {
 public:
  explicit PrivateDesktop(const AssociatedProgram& program = {}) {
    WriteText(Data() / "mime/packages/tarvik-test.xml", kMimePackage);
    const auto update = test::RunProgram(kUpdateMimeDatabase, {(Data() / "mime").string()});
    if (update.exitStatus != 0) throw std::runtime_error("update-mime-database: " + update.err);
    WriteText(Data() / "applications" / kEntryName,
              "[Desktop Entry]\nType=Application\nName=Argument recorder\nExec=" +
                  ExecArgument(program.executable) + ' ' + ExecArgument(RecordFile().string()) +
                  " %f\nMimeType=application/x-tarvik-test-scenario;\nNoDisplay=true\n" +
                  program.extraEntryLines);
    WriteText(Config() / "mimeapps.list", std::string("[Default Applications]\n") +
                                               "application/x-tarvik-test-scenario=" + kEntryName + "\n");
    fs::create_directories(dir_.Path() / "system-data");
    fs::create_directories(dir_.Path() / "system-config");
  }

  /// A folder for documents (made as needed), canonical so that it compares with getcwd().
  fs::path Folder(const std::string& name) const {
    const fs::path folder = fs::canonical(dir_.Path()) / "documents" / name;
    fs::create_directories(folder);
    return folder;
  }

  /// Makes the document `name` in `folder` and gives its path.
  std::string Document(const fs::path& folder, const std::string& name) const {
    const fs::path path = folder / name;
    WriteText(path, "map bytes");
    return path.native();
  }

  /// Opens `path` from a child process that sees this desktop and no other and runs in
  /// `workingDirectory` (this process's when empty).
  OpenResult OpenFromChild(const std::string& path, const fs::path& workingDirectory = {}) const {
    std::fflush(nullptr);  // the child must not write our buffered output a second time
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
      ::setenv("XDG_DATA_HOME", Data().c_str(), 1);
      ::setenv("XDG_CONFIG_HOME", Config().c_str(), 1);
      // Empty lists would mean the system folders, so they name empty folders instead.
      ::setenv("XDG_DATA_DIRS", (dir_.Path() / "system-data").c_str(), 1);
      ::setenv("XDG_CONFIG_DIRS", (dir_.Path() / "system-config").c_str(), 1);
      ::unsetenv("XDG_CURRENT_DESKTOP");
      if (!workingDirectory.empty() && ::chdir(workingDirectory.c_str()) != 0) ::_exit(100);
      const OpenResult result = OpenWithAssociatedProgram(path);
#ifdef TARVIK_COVERAGE_DUMP
      __gcov_dump();
#endif
      ::_exit(static_cast<int>(result));
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
      throw std::runtime_error("the opening child did not exit normally");
    return static_cast<OpenResult>(WEXITSTATUS(status));
  }

  /// Waits a bounded time for the recorder to have run and reads what it saw.
  std::optional<Recording> WaitForRecording() const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(RecordFile())) {
      if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const auto bytes = test::ReadFileBytes(RecordFile());
    std::vector<std::string> fields(1);
    for (const std::byte b : bytes) {
      if (b == std::byte{0})
        fields.emplace_back();
      else
        fields.back() += static_cast<char>(b);
    }
    fields.pop_back();  // every field ends with a null byte
    if (fields.empty()) return std::nullopt;
    return Recording{fields.front(), {fields.begin() + 1, fields.end()}};
  }

 private:
  fs::path Data() const { return dir_.Path() / "data"; }
  fs::path Config() const { return dir_.Path() / "config"; }
  fs::path RecordFile() const { return dir_.Path() / "record"; }

  test::TempDir dir_;
};

struct DocumentCase {
  const char* label;
  std::string folder, name;
};

void PrintTo(const DocumentCase& c, std::ostream* out) { *out << c.label; }

class DocumentNameTest : public testing::TestWithParam<DocumentCase> {};

TEST_P(DocumentNameTest, ProgramGetsThePathAsOneArgumentAndRunsInItsFolder) {
  const PrivateDesktop desktop;
  const fs::path folder = desktop.Folder(GetParam().folder);
  const std::string path = desktop.Document(folder, GetParam().name);

  ASSERT_EQ(desktop.OpenFromChild(path), OpenResult::Launched);
  const auto recording = desktop.WaitForRecording();
  ASSERT_TRUE(recording) << "the associated program did not run";
  EXPECT_EQ(recording->arguments, std::vector<std::string>{path});
  EXPECT_EQ(recording->workingDirectory, folder.native());
}

const std::string kLongFolder = std::string(60, 'f') + "/with blanks " + std::string(60, 'g');

INSTANTIATE_TEST_SUITE_P(
    Names, DocumentNameTest,
    testing::Values(DocumentCase{"Plain", "maps", "alpha.pud"},
                    DocumentCase{"Blanks", "my maps", "two  blanks .pud"},
                    DocumentCase{"Quotes", "it's \"here\"", "it's a \"map\".pud"},
                    DocumentCase{"LeadingDash", "-maps", "-rf.pud"},
                    DocumentCase{"NotUtf8", "\xe9t\xe9", "\xff\xfe.pud"},
                    DocumentCase{"ShellCharacters", "$HOME", "$(touch x) `id`; a|b&c*?\\.pud"},
                    DocumentCase{"FieldCodes", "100%", "%f %u %%.pud"},
                    DocumentCase{"LineBreak", "maps", "two\nlines.pud"},
                    DocumentCase{"LongerThan80", kLongFolder, std::string(100, 'n') + ".pud"}),
    [](const testing::TestParamInfo<DocumentCase>& info) { return std::string(info.param.label); });

// A name that starts with "-" must not become an option of the program, even when the
// path handed over is a bare name: the program gets it as an absolute path.
TEST(OpenDocumentTest, BareNameReachesTheProgramAsAnAbsolutePath) {
  const PrivateDesktop desktop;
  const fs::path folder = desktop.Folder("maps");
  const std::string path = desktop.Document(folder, "--help.pud");

  ASSERT_EQ(desktop.OpenFromChild("--help.pud", folder), OpenResult::Launched);
  const auto recording = desktop.WaitForRecording();
  ASSERT_TRUE(recording) << "the associated program did not run";
  EXPECT_EQ(recording->arguments, std::vector<std::string>{path});
  EXPECT_EQ(recording->workingDirectory, folder.native());
}

TEST(OpenDocumentTest, TypeWithoutProgramIsNoAssociatedApplication) {
  const PrivateDesktop desktop;
  const std::string path = desktop.Document(desktop.Folder("saves"), "lonely.sav");
  EXPECT_EQ(desktop.OpenFromChild(path), OpenResult::NoAssociatedApplication);
}

TEST(OpenDocumentTest, ChosenProgramThatIsNotInstalledIsNoAssociatedApplication) {
  const PrivateDesktop desktop({.executable = "/nonexistent/tarvik-recorder", .extraEntryLines = {}});
  const std::string path = desktop.Document(desktop.Folder("maps"), "alpha.pud");
  EXPECT_EQ(desktop.OpenFromChild(path), OpenResult::NoAssociatedApplication);
}

TEST(OpenDocumentTest, VanishedDocumentFails) {
  const PrivateDesktop desktop;
  const std::string path = (desktop.Folder("maps") / "gone.pud").native();
  EXPECT_EQ(desktop.OpenFromChild(path), OpenResult::Failed);
}

TEST(OpenDocumentTest, WorkingDirectoryOfTheEntryWins) {
  const test::TempDir entryFolder;
  const PrivateDesktop desktop({.extraEntryLines = "Path=" + entryFolder.Path().string() + "\n"});
  const std::string path = desktop.Document(desktop.Folder("maps"), "alpha.pud");

  ASSERT_EQ(desktop.OpenFromChild(path), OpenResult::Launched);
  const auto recording = desktop.WaitForRecording();
  ASSERT_TRUE(recording) << "the associated program did not run";
  EXPECT_EQ(recording->arguments, std::vector<std::string>{path});
  EXPECT_EQ(recording->workingDirectory, fs::canonical(entryFolder.Path()).native());
}

TEST(OpenDocumentTest, ProgramThatCannotStartFails) {
  const PrivateDesktop desktop({.extraEntryLines = "Path=/nonexistent/folder\n"});
  const std::string path = desktop.Document(desktop.Folder("maps"), "alpha.pud");
  EXPECT_EQ(desktop.OpenFromChild(path), OpenResult::Failed);
}

}  // namespace
}  // namespace tarvik::desktop
