#pragma once

#include <string>

#include "cli/options.h"
#include "examine/map_comparison.h"

namespace tarvik::cli {

/// Appends the comparison for people: each file with its verdict, whether they are the
/// same bytes, the same map or different, then what differs, one line a difference.
void AppendComparisonText(const examine::MapComparison& comparison, std::string& out);

/// Appends the comparison as one JSON object on one line (described in the manual page).
void AppendComparisonJson(const examine::MapComparison& comparison, std::string& out);

/// The exit statuses of --compare, those of cmp: 0 nothing differs, 1 something does,
/// 2 a file could not be read, the picture not written, or the command line is wrong.
inline constexpr int kCompareSame = 0;
inline constexpr int kCompareDifferent = 1;
inline constexpr int kCompareTrouble = 2;

/// tarvik-info --compare A B [--json] [--png OUT]: compares, writes the answer to standard
/// output and problems to standard error, and returns the exit status.
int RunComparison(const Options& options);

}  // namespace tarvik::cli
