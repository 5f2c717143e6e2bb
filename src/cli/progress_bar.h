#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace tarvik::cli {

/// From how many files on a progress bar is worth showing.
inline constexpr int kProgressBarMinimumFiles = 50;

/// True when a run over `fileCount` files shows a progress bar on a stream that is a
/// terminal (`streamIsTerminal`). Pipes and files never get one.
bool WantsProgressBar(bool streamIsTerminal, int fileCount);

/// The bar's line for `done` of `total` files, without the carriage return:
/// "[#####---------------]  25% 10/40 files", `width` cells between the brackets.
std::string ProgressLine(int done, int total, int width = 30);

/// A one-line progress bar on a terminal stream, redrawn in place with a carriage return.
/// It redraws at most ten times a second, and at the end, so that many small files do
/// not flood the terminal.
class ProgressBar {
 public:
  ProgressBar(std::FILE* stream, int total) : stream_(stream), total_(total) {}

  /// Shows that `done` files are finished.
  void Update(int done);
  /// Removes the bar from its line, so that other output can take the line.
  void Clear();

 private:
  std::FILE* stream_;
  int total_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point lastDrawn_{};
};

}  // namespace tarvik::cli
