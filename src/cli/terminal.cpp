#include "cli/terminal.h"

#include <unistd.h>

namespace tarvik::cli {

void Write(const std::string& text, std::FILE* stream) { std::fwrite(text.data(), 1, text.size(), stream); }

Terminal::Terminal(int fileCount) {
  if (WantsProgressBar(::isatty(STDERR_FILENO) == 1, fileCount)) progress_.emplace(stderr, fileCount);
  stdoutIsTerminal_ = ::isatty(STDOUT_FILENO) == 1;
}

void Terminal::Output(const std::string& text) {
  // On a shared terminal the bar's line is cleared first; output into a pipe or file goes
  // on buffered.
  const bool sharesLine = progress_ && stdoutIsTerminal_;
  if (sharesLine) progress_->Clear();
  Write(text, stdout);
  if (sharesLine) std::fflush(stdout);
}

void Terminal::Problem(const std::string& text) {
  if (progress_) progress_->Clear();
  std::fflush(stdout);
  Write("tarvik-info: " + text + "\n", stderr);
}

void Terminal::Progress(int done) {
  if (progress_) progress_->Update(done);
}

void Terminal::Finish() {
  if (progress_) progress_->Clear();
}

}  // namespace tarvik::cli
