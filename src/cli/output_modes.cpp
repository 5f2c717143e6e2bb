#include "cli/output_modes.h"

#include <array>
#include <string>
#include <vector>

#include "cli/compare_writer.h"
#include "cli/csv_writer.h"
#include "cli/examine_files.h"
#include "cli/file_walk.h"
#include "cli/gallery_writer.h"
#include "cli/json_writer.h"
#include "cli/summary_writer.h"
#include "cli/trace_writer.h"
#include "examine/duplicate_groups.h"

namespace tarvik::cli {
namespace {

/// A mode that writes each file's output as soon as it is examined, then a closing text.
template <typename EachFile, typename Closing>
int RunFileByFile(const Options& options, EachFile appendFile, Closing appendClosing) {
  std::string out;
  const FilesExamined run = ExamineFiles(options, examine::Identify::No,
                                         [&](const examine::Examination& examination, Terminal& terminal) {
                                           out.clear();
                                           appendFile(examination, out);
                                           terminal.Output(out);
                                         });
  out.clear();
  appendClosing(run.tally, out);
  Write(out, stdout);
  return run.status;
}

/// The counts for people close two or more summaries.
int RunSummary(const Options& options) {
  return RunFileByFile(options, AppendSummary, [](const VerdictTally& tally, std::string& out) {
    if (tally.Files() >= 2) AppendTallyText(tally, out);
  });
}

/// The trace's format has no place for a closing summary.
int RunTrace(const Options& options) {
  return RunFileByFile(options, AppendTrace, [](const VerdictTally&, std::string&) {});
}

int RunJson(const Options& options) { return RunFileByFile(options, AppendJson, AppendJsonSummary); }

/// The header row first, even for no file, so that a spreadsheet always gets its columns.
int RunCsv(const Options& options) {
  std::string header;
  AppendCsvHeader(header);
  Write(header, stdout);
  return RunFileByFile(options, AppendCsvRow, [](const VerdictTally&, std::string&) {});
}

/// Without a line of its own for each file, --duplicates says on standard error which
/// files it could not read, and why.
std::string UnreadableText(const examine::Examination& examination) {
  if (examination.readError) return PrintablePath(examination.path) + ": " + PrintablePath(*examination.readError);
  return PrintablePath(examination.path) + " cannot be opened: " + PrintablePath(examination.openError.value_or(""));
}

/// The groups one after another once every file is identified, then the closing line. Files
/// get SHA-256 digests only where they can be a duplicate.
int RunDuplicates(const Options& options) {
  const examine::Sameness weakest =
      options.modeValue == "terrain" ? examine::Sameness::Terrain : examine::Sameness::Map;
  std::vector<examine::IdentifiedFile> identified;
  // A file whose quick key meets one seen before is hashed while its bytes are at hand;
  // only the first file of each such key is read again.
  std::vector<std::optional<MapIdentity>> inFull;
  examine::QuickKeysSeen keysSeen(weakest);
  FilesExamined run = ExamineFiles(
      options, examine::Identify::QuickKeys,
      [&](const examine::Examination& examination, Terminal& terminal) {
        // Only Warcraft II files hold a map; foreign files are never grouped.
        if (examination.Unreadable()) {
          terminal.Problem(UnreadableText(examination));
        } else if (examination.identity && IsWarcraftVerdict(*examination.result)) {
          identified.push_back({examination.path, *examination.identity});
          inFull.push_back(examination.fullIdentity);
        }
      },
      [&keysSeen](const MapIdentity& quickKeys) { return keysSeen.Record(quickKeys); });
  std::vector<std::pair<std::string, std::string>> unreadable;
  examine::HashWhereNeeded(identified, weakest, CommandLineReading(), unreadable, std::move(inFull));
  for (const auto& [path, why] : unreadable) {
    Write("tarvik-info: " + PrintablePath(path) + " cannot be read again: " + PrintablePath(why) + "\n", stderr);
    run.status = 1;
  }
  const std::vector<examine::DuplicateGroup> groups = examine::FindDuplicates(identified, weakest);
  std::string out;
  for (const examine::DuplicateGroup& group : groups) {
    if (options.json) AppendJsonDuplicates(group, identified, out);
    else AppendDuplicatesText(group, identified, out);
  }
  if (options.json) AppendJsonDuplicatesSummary(run.tally, groups, out);
  else AppendDuplicatesTally(run.tally, groups, out);
  Write(out, stdout);
  return run.status;
}

/// The gallery reads its files itself (only those that changed since its last run): its
/// problems go to standard error, one line of what was done to standard output.
int RunGallery(const Options& options) {
  const std::string& folder = *options.modeValue;
  std::vector<WalkProblem> walkProblems;
  const std::vector<std::string> files = CollectFiles(options.files, options.recursive, walkProblems);
  Terminal terminal(0);
  const int status = ReportWalkProblems(walkProblems, terminal) ? 1 : 0;
  const GalleryOutcome gallery = WriteGallery(folder, files, CommandLineReading());
  for (const std::string& problem : gallery.problems) terminal.Problem(problem);
  if (!gallery.failure.empty()) {
    terminal.Problem(gallery.failure);
    return 1;
  }
  terminal.Output("Gallery " + PrintablePath(folder) + ": " + std::to_string(gallery.maps) + " files, " +
                  std::to_string(gallery.examined) + " read, " + std::to_string(gallery.written.size()) +
                  " written, " + std::to_string(gallery.removed.size()) + " removed\n");
  return gallery.problems.empty() ? status : 1;
}

// option, argument, value, synopsis, help, json, pictures, runner
constexpr std::array kOutputModes = {
    OutputMode{"", "", "", "[--trace | --json] [--recursive] [--png DIR] FILE...",
               "a short summary of each file: verdict (with the reason of any\n"
               "damage), description, era, dimensions, players, gold mines and\n"
               "oil; after two or more files, the number of files per verdict",
               false, true, RunSummary},
    OutputMode{"--trace", "", "", "",
               "every step of the reading, in the stable tab-separated trace format",
               false, true, RunTrace},
    OutputMode{"--json", "", "", "",
               "one JSON object per file and line, then one summary object",
               true, true, RunJson},
    OutputMode{"--duplicates", "", "terrain", "--duplicates[=terrain] [--json] [--recursive] FILE...",
               "instead of a summary of each file, the groups of files that hold\n"
               "the same map: the same bytes, or a scenario's same size, tileset,\n"
               "players, tiles and units whatever its name, description or the\n"
               "order and padding of its sections (see the manual page);\n"
               "=terrain: the groups of scenarios of the same size, tileset and\n"
               "tiles, whatever their units and players (variants of one map)",
               true, false, RunDuplicates},
    OutputMode{"--csv", "", "", "--csv [--recursive] FILE...",
               "one header row, then one row a file with the fields of --json\n"
               "(players as p1_race, p1_owner, ...), RFC 4180 quoting, UTF-8",
               false, false, RunCsv},
    OutputMode{"--compare", "", "", "--compare [--json] [--png OUT] FILE1 FILE2",
               "what differs between two files: the same bytes, the same map or\n"
               "not, and dimensions, era, description, players, terrain cells,\n"
               "units and resources; --png OUT writes the difference as a picture;\n"
               "exit status 0 same, 1 different, 2 trouble",
               true, true, RunComparison},
    OutputMode{"--gallery", "OUT", "", "--gallery OUT [--recursive] FILE...",
               "write a static web gallery of the files into the folder OUT:\n"
               "index.html with every map, sortable and filterable, and a page\n"
               "with the pictures and players of each; run again, it rewrites\n"
               "only what changed",
               false, false, RunGallery},
};

}  // namespace

std::span<const OutputMode> OutputModes() { return kOutputModes; }

const OutputMode* FindOutputMode(std::string_view option) {
  for (const OutputMode& mode : kOutputModes)
    if (mode.option == option) return &mode;
  return nullptr;
}

}  // namespace tarvik::cli
