/*
 * Draws a one-line bar for a run over many files and takes it away again. Update formats the line
 * and limits how often it is redrawn. Clear erases it and resets shown_, so the next Update draws
 * at once, whatever the interval says.
 */
#include "cli/progress_bar.h"

#include <algorithm>

#include "core/text_helpers.h"

namespace tarvik::cli {
namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

}  // namespace

bool WantsProgressBar(bool streamIsTerminal, int fileCount) {
  return streamIsTerminal && fileCount >= kProgressBarMinimumFiles;
}

std::string ProgressLine(int done, int total, int width) {
  // Widened before multiplying, since done * 100 can exceed an int. 10 of 40 gives 25 and, at
  // width 30, 300 / 40 = 7 filled cells; a total of 0 counts as finished.
  const long long share = total > 0 ? static_cast<long long>(done) * 100 / total : 100;
  const long long filled = total > 0 ? static_cast<long long>(done) * width / total : width;
  std::string line = "[";
  line.append(static_cast<std::size_t>(filled), '#');
  line.append(static_cast<std::size_t>(width - filled), '-');
  std::string percent = IntToText(static_cast<std::int32_t>(share)) + "%";
  percent.insert(0, 4 - std::min<std::size_t>(percent.size(), 4), ' ');
  return line + "] " + percent + " " + IntToText(done) + "/" + IntToText(total) + " files";
}

void ProgressBar::Update(int done) {
  const auto now = std::chrono::steady_clock::now();
  if (shown_ && done < total_ && now - lastDrawn_ < kRedrawInterval) return;
  // No erase is needed here: as done grows the line never gets shorter, so it covers the old one.
  const std::string line = "\r" + ProgressLine(done, total_);
  std::fwrite(line.data(), 1, line.size(), stream_);
  std::fflush(stream_);
  shown_ = true;
  lastDrawn_ = now;
}

void ProgressBar::Clear() {
  if (!shown_) return;
  // Carriage return, then erase to the end of the line.
  std::fputs("\r\x1b[K", stream_);
  std::fflush(stream_);
  shown_ = false;
}

}  // namespace tarvik::cli
