#pragma once

#include <string>

#include "cli/verdict_tally.h"
#include "examine/duplicate_groups.h"
#include "examine/examination.h"

namespace tarvik::cli {

/// Appends a short human-readable summary of one examined file: verdict (with the reason
/// of any damage), description, era, dimensions, players, gold mines and oil.
void AppendSummary(const examine::Examination& examination, std::string& out);

/// Appends one group of duplicates among `files` for people: which sameness binds it, then
/// its files one a line, each that has the same bytes as one before it saying so, and in a
/// group of one terrain each that has the same map as one before it.
void AppendDuplicatesText(const examine::DuplicateGroup& group, const std::vector<examine::IdentifiedFile>& files,
                          std::string& out);

/// Appends the closing line after the groups: how many groups, files in them, files
/// examined and files that could not be read.
void AppendDuplicatesTally(const VerdictTally& tally, const std::vector<examine::DuplicateGroup>& groups,
                           std::string& out);

/// Makes a text from a file safe to print on a terminal: Windows-1252 as UTF-8, control
/// characters as \xNN.
std::string PrintableText(std::string_view text);

/// Makes a path safe to print on a terminal: well-formed UTF-8 as it is, control
/// characters and bytes that are no UTF-8 as \xNN. Paths are the system's bytes, not
/// Windows-1252.
std::string PrintablePath(std::string_view path);

}  // namespace tarvik::cli
