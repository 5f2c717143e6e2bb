#pragma once

#include <string>
#include <string_view>

#include "examine/examination.h"

namespace tarvik::cli {

/// A text of the trace: bytes below 32, the backslash and bytes from 127 up are written
/// as \xNN (two lower-case hex digits); all others byte for byte.
std::string EscapeTraceText(std::string_view text);

/// Appends the trace lines of one examined file to `out`. The format is a stable
/// interface that scripts rely on; see docs/trace-format.md.
void AppendTrace(const examine::Examination& examination, std::string& out);

}  // namespace tarvik::cli
