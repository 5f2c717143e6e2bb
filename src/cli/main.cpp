// tarvik-info: the headless face of Tarvik. Examines each file named on the command line
// with the same reader and renderer as the window program.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/examination.h"
#include "cli/options.h"
#include "cli/png_export.h"
#include "cli/summary_writer.h"
#include "cli/trace_writer.h"
#include "core/path_text.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitUnreadable = 1;
constexpr int kExitUsage = 2;

void Write(const std::string& text, FILE* stream) { std::fwrite(text.data(), 1, text.size(), stream); }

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

  static char outputBuffer[1 << 16];
  std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);

  int status = kExitOk;
  std::string out;
  for (const std::string& path : options->files) {
    const Examination examination = Examine(path, tarvik::platform::RealFileSystem());
    if (examination.Unreadable()) status = kExitUnreadable;

    out.clear();
    if (options->output == Options::Output::Trace)
      AppendTrace(examination, out);
    else
      AppendSummary(examination, out);
    Write(out, stdout);

    if (options->pngDirectory && examination.pictures && !examination.readError) {
      if (!WritePictures(*examination.pictures, *options->pngDirectory,
                         tarvik::FileNameOf(path), error)) {
        std::fflush(stdout);
        Write("tarvik-info: " + PrintableText(error) + "\n", stderr);
        status = kExitUnreadable;
      }
    }
  }
  std::fflush(stdout);
  return status;
}
