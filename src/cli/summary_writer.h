#pragma once

#include <string>

#include "examine/examination.h"

namespace tarvik::cli {

/// Appends a short human-readable summary of one examined file: verdict (with the reason
/// of any damage), description, era, dimensions, players, gold mines and oil.
void AppendSummary(const examine::Examination& examination, std::string& out);

/// Makes a text from a file safe to print on a terminal: Windows-1252 as UTF-8, control
/// characters as \xNN.
std::string PrintableText(std::string_view text);

/// Makes a path safe to print on a terminal: well-formed UTF-8 as it is, control
/// characters and bytes that are no UTF-8 as \xNN. Paths are the system's bytes, not
/// Windows-1252.
std::string PrintablePath(std::string_view path);

}  // namespace tarvik::cli
