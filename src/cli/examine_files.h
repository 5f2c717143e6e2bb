#pragma once

#include <functional>

#include "cli/file_walk.h"
#include "cli/options.h"
#include "cli/terminal.h"
#include "cli/verdict_tally.h"
#include "examine/examination.h"
#include "examine/examinations_in_order.h"

namespace tarvik::cli {

/// How a run over the command line's files ended.
struct FilesExamined {
  int status = 0;  ///< 0, or 1 when a file or folder could not be read or a picture not written
  VerdictTally tally;
};

/// The file system tarvik-info reads through: the real one, in which members of archives
/// ("maps.zip!/a.pud") open too, read no further than a user file can be.
platform::FileSystem& CommandLineFileSystem();

/// The same, for reading on every core: a file system of that kind for each worker, the
/// threads that read one archive sharing its opening, and the members of an archive other
/// than a zip read in one pass.
examine::ReadingOnEveryCore CommandLineReading();

/// Says on standard error which folders and archives of the walk could not be read; true
/// when there were any.
bool ReportWalkProblems(const std::vector<WalkProblem>& problems, Terminal& terminal);

/// Examines the command line's files (folders walked with --recursive) on every core and
/// calls `each` with every examination, one after another in the files' order; `inFull` is
/// called from the workers. Reports on standard error the folders that cannot
/// be read and a file that is a folder, shows the progress, and writes the pictures of --png.
/// The pictures are drawn only when they are written; `identify` asks for each map's identity
/// (and `inFull`, with quick keys, where it is had in full too).
FilesExamined ExamineFiles(const Options& options, examine::Identify identify,
                           const std::function<void(const examine::Examination&, Terminal&)>& each,
                           const examine::IdentifyInFull& inFull = {});

}  // namespace tarvik::cli
