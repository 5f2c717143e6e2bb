#pragma once

#include <string_view>

namespace tarvik {

/// What a command line asks for before anything else: the help text or the version.
enum class InformationRequest { None, Help, Version };

/// The first of --help (or -h) and --version among `argv[1..argc)` before a "--" that ends
/// the options, as GNU programs take them: either one answers, whatever else is given.
InformationRequest FindInformationRequest(int argc, const char* const* argv);

/// Answers --help with `usage` and --version with the VersionText of `program` on standard
/// output. Returns false, writing nothing, when the command line asks for neither. Every
/// program of Tarvik answers them this way, before it looks at anything else (the window
/// program before Qt starts, which needs a display).
bool AnswerInformationRequest(int argc, const char* const* argv, std::string_view program, std::string_view usage);

}  // namespace tarvik
