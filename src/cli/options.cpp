#include "cli/options.h"

namespace tarvik::cli {

const char* UsageText() {
  return "Usage: tarvik-info [--trace] [--png DIR] FILE...\n"
         "Examines Warcraft II scenario maps (*.pud) and saved games (*.sav).\n"
         "\n"
         "  (no option)  a short summary of each file: verdict, description, era,\n"
         "               dimensions, players, gold mines and oil\n"
         "  --trace      every step of the reading, in the stable tab-separated trace format\n"
         "  --png DIR    write the three minimap pictures of each drawn file into DIR as\n"
         "               <name>.combined.png, <name>.terrain.png and <name>.units.png\n"
         "  --help       show this text\n"
         "  --           end of options; every argument after it is a file\n"
         "\n"
         "Exit status: 0 when every file was examined, 1 when a file could not be read at\n"
         "all, 2 when the command line was not understood.\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& arguments, std::string& error) {
  Options options;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
      options.files.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--trace") {
      options.output = Options::Output::Trace;
    } else if (argument == "--png") {
      if (i + 1 >= arguments.size()) {
        error = "--png needs a folder";
        return std::nullopt;
      }
      options.pngDirectory = arguments[++i];
    } else {
      error = "unknown option " + argument;
      return std::nullopt;
    }
  }
  if (!options.help && options.files.empty()) {
    error = "no file given";
    return std::nullopt;
  }
  return options;
}

}  // namespace tarvik::cli
