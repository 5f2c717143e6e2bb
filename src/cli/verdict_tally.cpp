/*
 * Counts examinations by verdict and renders the counts as aligned lines of text. Each examination
 * adds to the file total and to exactly one other counter, a verdict or the read errors, so those
 * counters sum to the total.
 */
#include "cli/verdict_tally.h"

#include <algorithm>

#include "cli/verdict_texts.h"
#include "core/text_helpers.h"

namespace tarvik::cli {
namespace {

void AppendCountLine(std::string_view label, int count, std::string& out) {
  std::string line = "  " + std::string(label) + ":";
  // Counts line up after the longest label, "corrupted scenario:".
  line.resize(std::max<std::size_t>(line.size(), 24) + 1, ' ');
  out += line + IntToText(count) + "\n";
}

}  // namespace

void VerdictTally::Add(const examine::Examination& examination) {
  ++files_;
  // The error is tested first, so result is dereferenced only when it holds a verdict.
  if (examination.readError || !examination.result)
    ++readErrors_;
  else
    ++counts_[static_cast<std::size_t>(*examination.result)];
}

void AppendTallyText(const VerdictTally& tally, std::string& out) {
  out += IntToText(tally.Files()) + (tally.Files() == 1 ? " file examined\n" : " files examined\n");
  for (const TReadResult verdict : kAllVerdicts)
    if (tally.Count(verdict) > 0) AppendCountLine(VerdictText(verdict), tally.Count(verdict), out);
  if (tally.ReadErrors() > 0) AppendCountLine("read error", tally.ReadErrors(), out);
}

}  // namespace tarvik::cli
