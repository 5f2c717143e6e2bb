#pragma once

#include <array>
#include <string>

#include "examine/examination.h"

namespace tarvik::cli {

/// How many examined files ended in each verdict, for the closing summary.
class VerdictTally {
 public:
  void Add(const examine::Examination& examination);

  int Files() const { return files_; }
  int Count(TReadResult verdict) const { return counts_[static_cast<std::size_t>(verdict)]; }
  /// Files whose reading a read error of the device ended (they have no verdict).
  int ReadErrors() const { return readErrors_; }
  /// Files that could not be read at all: not opened, or ended by a read error.
  int Unreadable() const { return readErrors_ + Count(TReadResult::CannotOpen); }

 private:
  int files_ = 0;
  int readErrors_ = 0;
  std::array<int, 6> counts_{};
};

/// Appends the closing summary for people: the number of files, then one line for each
/// verdict that occurred (and for read errors), in the order of kAllVerdicts.
void AppendTallyText(const VerdictTally& tally, std::string& out);

}  // namespace tarvik::cli
