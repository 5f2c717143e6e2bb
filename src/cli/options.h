#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tarvik::cli {

/// What the command line asked for.
struct Options {
  enum class Output { Summary, Trace, Json };
  Output output = Output::Summary;
  std::optional<std::string> pngDirectory;  ///< --png DIR
  bool recursive = false;                   ///< folders are walked for *.pud and *.sav
  bool duplicates = false;                  ///< groups of files that hold the same map
  std::optional<std::string> galleryFolder; ///< --gallery OUT: a static web gallery
  bool help = false;
  bool version = false;
  std::vector<std::string> files;  ///< raw bytes, as given
};

/// Parses the arguments after the program name. Returns no value, with a message in
/// `error`, when they are not understood.
std::optional<Options> ParseOptions(const std::vector<std::string>& arguments, std::string& error);

/// The text of --help.
const char* UsageText();

}  // namespace tarvik::cli
