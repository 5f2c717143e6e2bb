#pragma once

#include <span>
#include <string_view>

#include "cli/options.h"

namespace tarvik::cli {

/// One way tarvik-info reports the files it examines. Each mode is one row of the table
/// that OutputModes() returns: its option, its lines in --help and its runner; the parser
/// and the help text read the table, so a mode that is not in it cannot be asked for.
struct OutputMode {
  std::string_view option;    ///< "--trace"; empty for the summary, which no option names
  std::string_view argument;  ///< the name of the argument it takes after its option ("DIR"), or empty
  std::string_view value;     ///< the one VALUE its option takes as OPTION=VALUE, or empty
  std::string_view synopsis;  ///< its line under "Usage:", after the program's name; empty when
                              ///< an earlier row's line covers it
  std::string_view help;      ///< its text in --help, lines split by '\n', without indentation
  bool json;                  ///< --json gives its output as JSON lines
  bool pictures;              ///< --png DIR may write the pictures of its files
  int (*run)(const Options& options);  ///< writes the mode's output; returns the exit status
};

/// The output modes in the order --help lists them; the first is the summary.
std::span<const OutputMode> OutputModes();

/// The row whose option is `option` (empty: the summary), or null.
const OutputMode* FindOutputMode(std::string_view option);

}  // namespace tarvik::cli
