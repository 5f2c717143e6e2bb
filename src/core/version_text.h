#pragma once

#include <string>
#include <string_view>

namespace tarvik {

/// The text that `program --version` prints, in the form of GNU programs: the program, the
/// package and its version on the first line, then the copyright and the licence.
std::string VersionText(std::string_view program);

}  // namespace tarvik
