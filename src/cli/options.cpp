/*
 * Turns the command line into an Options value, or into an error text when it cannot be
 * understood. ParseOptions makes one pass over the arguments, collecting files and settings, and
 * checks after the loop which modes exclude each other, so the order of the options does not
 * matter for those checks. The two output flags are looked up in a table; the other options are
 * compared one by one. UsageText is separate fixed text that has to be kept in step with the
 * parser by hand.
 */
#include "cli/options.h"

namespace tarvik::cli {
namespace {

struct OutputFlag {
  const char* name;
  Options::Output output;
};

constexpr OutputFlag kOutputFlags[] = {
    {"--trace", Options::Output::Trace},
    {"--json", Options::Output::Json},
};

}  // namespace

// Returns a string literal, so the caller frees nothing. The exit statuses described at the end
// are the kExit constants of main.cpp and must change together with them.
const char* UsageText() {
  return "Usage: tarvik-info [--trace | --json] [--recursive] [--png DIR] FILE...\n"
         "       tarvik-info --duplicates [--json] [--recursive] FILE...\n"
         "       tarvik-info --gallery OUT [--recursive] FILE...\n"
         "Examines Warcraft II scenario maps (*.pud) and saved games (*.sav).\n"
         "\n"
         "  (no option)      a short summary of each file: verdict (with the reason of any\n"
         "                   damage), description, era, dimensions, players, gold mines and\n"
         "                   oil; after two or more files, the number of files per verdict\n"
         "  --trace          every step of the reading, in the stable tab-separated trace format\n"
         "  --json           one JSON object per file and line, then one summary object\n"
         "  -r, --recursive  FILE may be a folder: examine every *.pud and *.sav in it and\n"
         "                   in its subfolders (names compared without regard to case), in\n"
         "                   byte order of the names\n"
         "  --duplicates     instead of a summary of each file, the groups of files that hold\n"
         "                   the same map: the same bytes, or a scenario's same size, tileset,\n"
         "                   players, tiles and units whatever its name, description or the\n"
         "                   order and padding of its sections (see the manual page)\n"
         "  --gallery OUT    write a static web gallery of the files into the folder OUT:\n"
         "                   index.html with every map, sortable and filterable, and a page\n"
         "                   with the pictures and players of each; run again, it rewrites\n"
         "                   only what changed\n"
         "  --png DIR        write the three minimap pictures of each drawn file into DIR as\n"
         "                   <name>.combined.png, <name>.terrain.png and <name>.units.png\n"
         "  --help           show this text\n"
         "  --version        show the version and the licence\n"
         "  --               end of options; every argument after it is a file\n"
         "\n"
         "A progress bar appears on standard error when it is a terminal and many files\n"
         "are examined.\n"
         "\n"
         "Exit status: 0 when every file was examined, 1 when a file or folder could not be\n"
         "read at all or a picture could not be written, 2 when the command line was not\n"
         "understood.\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& arguments, std::string& error) {
  Options options;
  bool optionsEnded = false;
  // Stays null until an output flag is seen, and then points at its name in the table for use in
  // error messages.
  const char* outputFlag = nullptr;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // An empty argument and a lone "-" count as files, as does everything after "--", so a file
    // named "-x.pud" can be given there.
    if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
      options.files.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (argument == "--help" || argument == "-h") {
      // Parsing goes on after this, so "--help --bogus" still fails with an unknown option.
      options.help = true;
      continue;
    }
    if (argument == "--version") {
      options.version = true;
      continue;
    }
    if (argument == "--duplicates") {
      options.duplicates = true;
      continue;
    }
    if (argument == "--recursive" || argument == "-r") {
      options.recursive = true;
      continue;
    }
    if (argument == "--gallery") {
      if (i + 1 >= arguments.size()) {
        error = "--gallery needs a folder";
        return std::nullopt;
      }
      // Takes the next argument whatever it looks like, even one starting with '-', and steps past
      // it so that it is not parsed again. If the option is repeated, the last folder wins.
      options.galleryFolder = arguments[++i];
      continue;
    }
    if (argument == "--png") {
      if (i + 1 >= arguments.size()) {
        error = "--png needs a folder";
        return std::nullopt;
      }
      options.pngDirectory = arguments[++i];
      continue;
    }
    const OutputFlag* flag = nullptr;
    for (const auto& candidate : kOutputFlags)
      if (argument == candidate.name) flag = &candidate;
    if (flag == nullptr) {
      error = "unknown option " + argument;
      return std::nullopt;
    }
    // Compares the text, so "--json --json" is accepted while "--trace --json" is refused.
    if (outputFlag != nullptr && argument != outputFlag) {
      error = std::string(outputFlag) + " and " + argument + " cannot be combined";
      return std::nullopt;
    }
    outputFlag = flag->name;
    options.output = flag->output;
  }
  // Duplicates can be reported as a summary or as JSON only. When both --png and --trace are
  // present, the message names --png.
  if (options.duplicates && (options.output == Options::Output::Trace || options.pngDirectory)) {
    error = std::string("--duplicates and ") + (options.pngDirectory ? "--png" : "--trace") + " cannot be combined";
    return std::nullopt;
  }
  // Tests outputFlag rather than options.output, so any explicit output flag is refused. One
  // conflict is named, in the order output flag, --duplicates, --png: "--gallery out --png d
  // --json" complains about --json.
  if (options.galleryFolder && (outputFlag != nullptr || options.duplicates || options.pngDirectory)) {
    error = std::string("--gallery and ") +
            (outputFlag != nullptr ? outputFlag : options.duplicates ? "--duplicates" : "--png") +
            " cannot be combined";
    return std::nullopt;
  }
  // Help and version need no file. The conflict checks above come first, so they apply even when
  // help was asked for.
  if (!options.help && !options.version && options.files.empty()) {
    error = "no file given";
    return std::nullopt;
  }
  return options;
}

}  // namespace tarvik::cli
