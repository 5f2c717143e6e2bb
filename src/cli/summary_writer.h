#pragma once

#include <string>

#include "cli/examination.h"

namespace tarvik::cli {

/// Appends a short human-readable summary of one examined file: verdict (with the reason
/// of any damage), description, era, dimensions, players, gold mines and oil.
void AppendSummary(const Examination& examination, std::string& out);

/// Makes a text from a file safe to print on a terminal: Windows-1252 as UTF-8, control
/// characters as \xNN.
std::string PrintableText(std::string_view text);

}  // namespace tarvik::cli
