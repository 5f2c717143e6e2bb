/*
 * Finds a request for help or version in the command line and prints the answer; the caller learns
 * from the result whether anything was printed.
 */
#include "core/information_options.h"

#include <cstdio>
#include <string>

#include "core/version_text.h"

namespace tarvik {

InformationRequest FindInformationRequest(int argc, const char* const* argv) {
  // Starts after the program's own name. The first match wins, so "--version --help" prints the
  // version.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") break;
    if (argument == "--help" || argument == "-h") return InformationRequest::Help;
    if (argument == "--version") return InformationRequest::Version;
  }
  return InformationRequest::None;
}

bool AnswerInformationRequest(int argc, const char* const* argv, std::string_view program, std::string_view usage) {
  std::string text;
  switch (FindInformationRequest(argc, argv)) {
    // Returns before the write, so the caller can carry on with its normal work.
    case InformationRequest::None: return false;
    case InformationRequest::Help: text = usage; break;
    case InformationRequest::Version: text = VersionText(program); break;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  return true;
}

}  // namespace tarvik
