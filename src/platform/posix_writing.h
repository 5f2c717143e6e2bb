#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace tarvik::platform {

/// Writes all of `bytes` to `fd`, again after an interruption; false (errno set) when a
/// write fails or writes nothing.
bool WriteAll(int fd, std::span<const std::byte> bytes);

/// Gives the file without a name open as `fd` (O_TMPFILE) the name `to`, never replacing
/// one: through /proc, which any user may do; without /proc, AT_EMPTY_PATH, which takes
/// CAP_DAC_READ_SEARCH. False, errno set, when it cannot.
bool LinkAnonymous(int fd, const std::string& to);

}  // namespace tarvik::platform
