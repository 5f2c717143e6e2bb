// tarvik-info: the headless face of Tarvik. Examines each file named on the command line
// with the same reader and renderer as the window program, and reports in the output mode
// the command line asks for (cli/output_modes.h).
#include <cstdio>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/output_modes.h"
#include "cli/terminal.h"
#include "core/information_options.h"

namespace {

constexpr int kExitUsage = 2;

}  // namespace

int main(int argc, char** argv) {
  using namespace tarvik::cli;
  if (tarvik::AnswerInformationRequest(argc, argv, "tarvik-info", UsageText())) return 0;
  std::string error;
  const auto options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    Write("tarvik-info: " + error + "\n" + UsageText(), stderr);
    return kExitUsage;
  }

  static char outputBuffer[1 << 16];
  std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
  const int status = FindOutputMode(options->mode)->run(*options);
  std::fflush(stdout);
  return status;
}
