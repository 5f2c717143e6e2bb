/*
 * Runs the reader over the command line's files on several threads and hands the results on in the
 * files' order. ExamineFiles collects the paths, lets ExaminationsInOrder do the work through
 * CommandLineReading, and takes the results one by one for the tally, the caller and the pictures.
 * The file systems made here sit on one shared layer, so threads that read the same archive share
 * its opening.
 */
#include "cli/examine_files.h"

#include <memory>

#include "cli/file_walk.h"
#include "cli/summary_writer.h"
#include "core/user_file_reader.h"
#include "examine/examinations_in_order.h"
#include "platform/archive_file_system.h"
#include "platform/native_path.h"
#include "platform/shared_archive_opens.h"
#include "png/png_export.h"

namespace tarvik::cli {

namespace {

/// The archive whose pass reads a member, where its members must be read in one pass: every
/// archive but a zip, whose members are read each by itself.
std::string PassOfArchive(const std::string& path) {
  // "maps.zip!/a.pud" gives an empty string, as does a path that is no archive member; a member of
  // another kind of archive gives the path of that archive.
  const auto member = platform::SplitMemberPath(path);
  return member && !platform::IsZipName(member->archive) ? member->archive : std::string();
}

/// The real file system, in which the threads that read one archive share its opening.
platform::FileSystem& SharedArchives() {
  // A static local is made once, at the first call, even when several threads arrive together; the
  // sharing depends on there being one instance.
  static platform::SharedArchiveOpens fileSystem(platform::RealFileSystem());
  return fileSystem;
}

}  // namespace

platform::FileSystem& CommandLineFileSystem() {
  static platform::ArchiveFileSystem fileSystem(SharedArchives(), kLargestUserFile);
  return fileSystem;
}

examine::ReadingOnEveryCore CommandLineReading() {
  // Each call makes a new archive file system, but all of them stand on the one from
  // SharedArchives.
  return {[] { return std::make_unique<platform::ArchiveFileSystem>(SharedArchives(), kLargestUserFile); },
          PassOfArchive};
}

bool ReportWalkProblems(const std::vector<WalkProblem>& problems, Terminal& terminal) {
  for (const WalkProblem& problem : problems)
    terminal.Problem((problem.archive ? "cannot read archive " : "cannot read folder ") + PrintablePath(problem.path) +
                     ": " + PrintablePath(problem.systemText));
  return !problems.empty();
}

FilesExamined ExamineFiles(const Options& options, examine::Identify identify,
                           const std::function<void(const examine::Examination&, Terminal&)>& each,
                           const examine::IdentifyInFull& inFull) {
  FilesExamined run;
  std::vector<WalkProblem> problems;
  const std::vector<std::string> files = CollectFiles(options.files, options.recursive, problems);
  Terminal terminal(static_cast<int>(files.size()));
  // A folder or archive that could not be read sets the status but does not stop the run; the
  // files that were found are still examined.
  if (ReportWalkProblems(problems, terminal)) run.status = 1;

  const examine::Drawing drawing = options.pngDirectory ? examine::Drawing::Pictures : examine::Drawing::CountsOnly;
  examine::ExaminationsInOrder examinations(files, CommandLineReading(),
                                            [&](const std::string& path, platform::FileSystem& fileSystem) {
                                              return examine::Examine(path, fileSystem, {}, drawing, identify, inFull);
                                            });
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string& path = files[i];
    // Next must be called exactly once for each file: nothing but the shared order ties the
    // examination to files[i].
    const examine::Examination examination = examinations.Next();
    if (examination.Unreadable()) run.status = 1;
    if (examination.result == TReadResult::CannotOpen && IsFolder(path))
      terminal.Problem(PrintablePath(path) + " is a folder; --recursive examines the maps in it");
    if (!options.recursive && IsArchive(path))
      terminal.Problem(PrintablePath(path) + " is an archive; --recursive examines the maps in it");
    run.tally.Add(examination);
    each(examination, terminal);

    // Pictures drawn before a read error broke off the reading are not written.
    if (options.pngDirectory && examination.pictures && !examination.readError) {
      std::string error;
      if (!png::WritePictures(*examination.pictures, *options.pngDirectory, platform::FileNameOf(path), error)) {
        terminal.Problem(PrintablePath(error));
        run.status = 1;
      }
    }
    // The index counts from 0, so after file i the number done is i + 1, and the last call reports
    // files.size().
    terminal.Progress(static_cast<int>(i) + 1);
  }
  terminal.Finish();
  return run;
}

}  // namespace tarvik::cli
