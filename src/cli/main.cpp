// tarvik-info: the headless face of Tarvik. Examines each file named on the command line
// with the same reader and renderer as the window program.
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/file_walk.h"
#include "cli/gallery_writer.h"
#include "cli/json_writer.h"
#include "cli/options.h"
#include "cli/progress_bar.h"
#include "cli/summary_writer.h"
#include "cli/trace_writer.h"
#include "cli/verdict_tally.h"
#include "core/version_text.h"
#include "examine/duplicate_groups.h"
#include "examine/examination.h"
#include "platform/native_path.h"
#include "png/png_export.h"

namespace {

using tarvik::cli::Options;

constexpr int kExitOk = 0;
constexpr int kExitUnreadable = 1;
constexpr int kExitUsage = 2;

void Write(const std::string& text, FILE* stream) { std::fwrite(text.data(), 1, text.size(), stream); }

/// Standard output, standard error and the progress bar, kept from writing over each other.
class Terminal {
 public:
  explicit Terminal(int fileCount) {
    if (tarvik::cli::WantsProgressBar(::isatty(STDERR_FILENO) == 1, fileCount))
      progress_.emplace(stderr, fileCount);
    stdoutIsTerminal_ = ::isatty(STDOUT_FILENO) == 1;
  }

  void Output(const std::string& text) {
    // On a shared terminal the bar's line is cleared first; output into a pipe or file
    // goes on buffered.
    const bool sharesLine = progress_ && stdoutIsTerminal_;
    if (sharesLine) progress_->Clear();
    Write(text, stdout);
    if (sharesLine) std::fflush(stdout);
  }

  void Problem(const std::string& text) {
    if (progress_) progress_->Clear();
    std::fflush(stdout);
    Write("tarvik-info: " + text + "\n", stderr);
  }

  void Progress(int done) {
    if (progress_) progress_->Update(done);
  }

  void Finish() {
    if (progress_) progress_->Clear();
  }

 private:
  std::optional<tarvik::cli::ProgressBar> progress_;
  bool stdoutIsTerminal_ = false;
};

void AppendFileOutput(Options::Output output, const tarvik::examine::Examination& examination,
                      std::string& out) {
  switch (output) {
    case Options::Output::Trace: tarvik::cli::AppendTrace(examination, out); break;
    case Options::Output::Json: tarvik::cli::AppendJson(examination, out); break;
    case Options::Output::Summary: tarvik::cli::AppendSummary(examination, out); break;
  }
}

/// The closing summary: a JSON line after JSON, counts for people after two or more
/// summaries, nothing after a trace (its format has no place for one).
void AppendClosing(Options::Output output, const tarvik::cli::VerdictTally& tally,
                   std::string& out) {
  if (output == Options::Output::Json) tarvik::cli::AppendJsonSummary(tally, out);
  if (output == Options::Output::Summary && tally.Files() >= 2)
    tarvik::cli::AppendTallyText(tally, out);
}

/// --duplicates: the groups one after another, then the closing line.
void AppendDuplicates(Options::Output output, const std::vector<tarvik::examine::IdentifiedFile>& files,
                      const tarvik::cli::VerdictTally& tally, std::string& out) {
  using namespace tarvik::cli;
  const std::vector<tarvik::examine::DuplicateGroup> groups = tarvik::examine::FindDuplicates(files);
  for (const tarvik::examine::DuplicateGroup& group : groups) {
    if (output == Options::Output::Json) AppendJsonDuplicates(group, files, out);
    else AppendDuplicatesText(group, files, out);
  }
  if (output == Options::Output::Json) AppendJsonDuplicatesSummary(tally, groups, out);
  else AppendDuplicatesTally(tally, groups, out);
}

/// Without a line of its own for each file, --duplicates says on standard error which
/// files it could not read, and why.
std::string UnreadableText(const tarvik::examine::Examination& examination) {
  using tarvik::cli::PrintablePath;
  if (examination.readError) return PrintablePath(examination.path) + ": " + PrintablePath(*examination.readError);
  return PrintablePath(examination.path) + " cannot be opened: " + PrintablePath(examination.openError.value_or(""));
}

/// --gallery: its problems on standard error, a line of what was done on standard output.
/// True when every file could be read and the gallery was written.
bool ReportGallery(const tarvik::cli::GalleryOutcome& gallery, const std::string& folder, Terminal& terminal) {
  using tarvik::cli::PrintablePath;
  for (const std::string& problem : gallery.problems) terminal.Problem(problem);
  if (!gallery.failure.empty()) {
    terminal.Problem(gallery.failure);
    return false;
  }
  terminal.Output("Gallery " + PrintablePath(folder) + ": " + std::to_string(gallery.maps) + " files, " +
                  std::to_string(gallery.examined) + " read, " + std::to_string(gallery.written.size()) +
                  " written, " + std::to_string(gallery.removed.size()) + " removed\n");
  std::fflush(stdout);
  return gallery.problems.empty();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tarvik::cli;
  std::string error;
  const auto options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    Write("tarvik-info: " + error + "\n" + UsageText(), stderr);
    return kExitUsage;
  }
  if (options->help) {
    Write(UsageText(), stdout);
    return kExitOk;
  }
  if (options->version) {
    Write(tarvik::VersionText("tarvik-info"), stdout);
    return kExitOk;
  }

  static char outputBuffer[1 << 16];
  std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);

  int status = kExitOk;
  std::vector<WalkProblem> problems;
  const std::vector<std::string> files = CollectFiles(options->files, options->recursive, problems);
  Terminal terminal(static_cast<int>(files.size()));
  for (const auto& problem : problems) {
    terminal.Problem("cannot read folder " + PrintablePath(problem.path) + ": " +
                     PrintablePath(problem.systemText));
    status = kExitUnreadable;
  }

  if (options->galleryFolder) {
    const GalleryOutcome gallery = WriteGallery(*options->galleryFolder, files);
    return ReportGallery(gallery, *options->galleryFolder, terminal) ? status : kExitUnreadable;
  }

  VerdictTally tally;
  std::vector<tarvik::examine::IdentifiedFile> identified;
  std::string out;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string& path = files[i];
    // The pictures are drawn only to be written; the outputs need just the counts.
    const tarvik::examine::Examination examination = tarvik::examine::Examine(
        path, tarvik::platform::RealFileSystem(), {},
        options->pngDirectory ? tarvik::examine::Drawing::Pictures : tarvik::examine::Drawing::CountsOnly,
        options->duplicates ? tarvik::examine::Identify::Yes : tarvik::examine::Identify::No);
    if (examination.Unreadable()) status = kExitUnreadable;
    if (examination.result == tarvik::TReadResult::CannotOpen && IsFolder(path))
      terminal.Problem(PrintablePath(path) + " is a folder; --recursive examines the maps in it");
    tally.Add(examination);

    if (options->duplicates) {
      // Only Warcraft II files hold a map; foreign files are never grouped.
      if (examination.Unreadable()) terminal.Problem(UnreadableText(examination));
      else if (examination.identity && IsWarcraftVerdict(*examination.result))
        identified.push_back({path, *examination.identity});
    } else {
      out.clear();
      AppendFileOutput(options->output, examination, out);
      terminal.Output(out);
    }

    if (options->pngDirectory && examination.pictures && !examination.readError) {
      if (!tarvik::png::WritePictures(*examination.pictures, *options->pngDirectory,
                                      tarvik::platform::FileNameOf(path), error)) {
        terminal.Problem(PrintablePath(error));
        status = kExitUnreadable;
      }
    }
    terminal.Progress(static_cast<int>(i) + 1);
  }
  terminal.Finish();

  out.clear();
  if (options->duplicates) AppendDuplicates(options->output, identified, tally, out);
  else AppendClosing(options->output, tally, out);
  Write(out, stdout);
  std::fflush(stdout);
  return status;
}
