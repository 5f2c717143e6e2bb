#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tarvik::cli {

/// What the command line asked for. --help and --version are answered before it is parsed
/// (core/information_options.h).
struct Options {
  std::string mode;                       ///< the option of its output mode; empty: the summary
  std::optional<std::string> modeValue;   ///< VALUE of MODE=VALUE, or the argument a mode takes
  bool json = false;                      ///< --json: JSON lines, of the JSON mode or another mode
  std::optional<std::string> pngDirectory;  ///< --png DIR
  bool recursive = false;                 ///< folders are walked for *.pud and *.sav
  std::vector<std::string> files;         ///< raw bytes, as given
};

/// Parses the arguments after the program name. Returns no value, with a message in
/// `error`, when they are not understood: an option that names no output mode nor any other
/// option, two modes, or a mode with an option it does not take.
std::optional<Options> ParseOptions(const std::vector<std::string>& arguments, std::string& error);

/// The text of --help, with a line for each output mode.
std::string UsageText();

}  // namespace tarvik::cli
