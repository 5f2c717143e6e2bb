#include "cli/options.h"

#include "cli/output_modes.h"

namespace tarvik::cli {
namespace {

constexpr std::size_t kHelpColumn = 19;  // where the text of an option starts in --help

/// Appends one option of --help: its label, then its text from kHelpColumn, line by line.
void AppendHelpEntry(std::string_view label, std::string_view text, std::string& out) {
  out += "  ";
  out += label;
  if (2 + label.size() + 1 > kHelpColumn) out += "\n" + std::string(kHelpColumn, ' ');
  else out += std::string(kHelpColumn - 2 - label.size(), ' ');
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find('\n', start);
    out += text.substr(start, end - start);
    out += '\n';
    if (end == std::string_view::npos) break;
    out += std::string(kHelpColumn, ' ');
    start = end + 1;
  }
}

std::string ModeLabel(const OutputMode& mode) {
  if (mode.option.empty()) return "(no option)";
  std::string label(mode.option);
  if (!mode.value.empty()) label += "[=" + std::string(mode.value) + "]";
  if (!mode.argument.empty()) label += " " + std::string(mode.argument);
  return label;
}

/// The row `argument` names as an option, with the VALUE of OPTION=VALUE; null when no row
/// is named.
const OutputMode* ModeNamedBy(const std::string& argument, std::optional<std::string>& value) {
  const std::size_t equals = argument.find('=');
  const OutputMode* mode = FindOutputMode(std::string_view(argument).substr(0, equals));
  if (mode == nullptr || mode->option.empty()) return nullptr;
  if (equals != std::string::npos) value = argument.substr(equals + 1);
  return mode;
}

}  // namespace

std::string UsageText() {
  std::string text;
  for (const OutputMode& mode : OutputModes()) {
    if (mode.synopsis.empty()) continue;
    text += text.empty() ? "Usage: tarvik-info " : "       tarvik-info ";
    text += mode.synopsis;
    text += '\n';
  }
  text += "Examines Warcraft II scenario maps (*.pud) and saved games (*.sav).\n\n";
  for (const OutputMode& mode : OutputModes()) AppendHelpEntry(ModeLabel(mode), mode.help, text);
  AppendHelpEntry("-r, --recursive",
                  "FILE may be a folder: examine every *.pud and *.sav in it and\n"
                  "in its subfolders (names compared without regard to case), in\n"
                  "byte order of the names",
                  text);
  AppendHelpEntry("--png DIR",
                  "write the three minimap pictures of each drawn file into DIR as\n"
                  "<name>.combined.png, <name>.terrain.png and <name>.units.png",
                  text);
  AppendHelpEntry("--help", "show this text", text);
  AppendHelpEntry("--version", "show the version and the licence", text);
  AppendHelpEntry("--", "end of options; every argument after it is a file", text);
  text +=
      "\n"
      "A progress bar appears on standard error when it is a terminal and many files\n"
      "are examined.\n"
      "\n"
      "Exit status: 0 when every file was examined, 1 when a file or folder could not be\n"
      "read at all or a picture could not be written, 2 when the command line was not\n"
      "understood.\n";
  return text;
}

std::optional<Options> ParseOptions(const std::vector<std::string>& arguments, std::string& error) {
  Options options;
  bool optionsEnded = false;
  const OutputMode* mode = nullptr;
  bool jsonBeforeMode = false;  // for the order of the options in a message
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
      options.files.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (argument == "--recursive" || argument == "-r") {
      options.recursive = true;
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
    // --json is a mode of its own and the JSON form of others: which, is settled below.
    if (argument == "--json") {
      jsonBeforeMode = jsonBeforeMode || mode == nullptr;
      options.json = true;
      continue;
    }
    std::optional<std::string> value;
    const OutputMode* named = ModeNamedBy(argument, value);
    if (named == nullptr) {
      error = "unknown option " + argument;
      return std::nullopt;
    }
    if (mode != nullptr && mode != named) {
      error = std::string(mode->option) + " and " + std::string(named->option) + " cannot be combined";
      return std::nullopt;
    }
    if (value && (named->value.empty() || *value != named->value)) {
      error = std::string(named->option) + (named->value.empty() ? " takes no value" : " takes only =" + std::string(named->value));
      return std::nullopt;
    }
    if (!named->argument.empty()) {
      if (i + 1 >= arguments.size()) {
        error = std::string(named->option) + " needs " + std::string(named->argument);
        return std::nullopt;
      }
      value = arguments[++i];
    }
    mode = named;
    if (value) options.modeValue = value;
  }
  if (mode == nullptr) mode = FindOutputMode(options.json ? "--json" : "");
  options.mode = mode->option;
  if (options.json && !mode->json) {
    error = jsonBeforeMode ? "--json and " + options.mode + " cannot be combined"
                           : options.mode + " and --json cannot be combined";
    return std::nullopt;
  }
  if (options.pngDirectory && !mode->pictures) {
    error = std::string(mode->option) + " and --png cannot be combined";
    return std::nullopt;
  }
  if (options.files.empty()) {
    error = "no file given";
    return std::nullopt;
  }
  return options;
}

}  // namespace tarvik::cli
