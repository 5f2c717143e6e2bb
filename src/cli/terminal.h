#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "cli/progress_bar.h"

namespace tarvik::cli {

/// Writes the bytes of `text` to `stream`.
void Write(const std::string& text, std::FILE* stream);

/// Standard output, standard error and the progress bar of one run, kept from writing over
/// each other.
class Terminal {
 public:
  explicit Terminal(int fileCount);

  /// Output of the run on standard output.
  void Output(const std::string& text);
  /// One line "tarvik-info: TEXT" on standard error.
  void Problem(const std::string& text);
  /// Shows that `done` files are finished.
  void Progress(int done);
  /// Takes the progress bar off its line at the end of the run.
  void Finish();

 private:
  std::optional<ProgressBar> progress_;
  bool stdoutIsTerminal_ = false;
};

}  // namespace tarvik::cli
