#pragma once

#include <string_view>

namespace tarvik::platform {

/// True when `path` can be handed to the kernel exactly as it is: not empty, no NUL byte
/// inside (the C string would end there and name another file), shorter than PATH_MAX and
/// no name in it longer than NAME_MAX. Operations refuse every other path before they
/// touch anything, so a path is never cut short into a different one.
bool IsUsablePath(std::string_view path);

/// The error number the kernel would give for a path that IsUsablePath refuses: ENOENT
/// for an empty one, EINVAL for a NUL inside, ENAMETOOLONG for one too long.
int UnusablePathError(std::string_view path);

}  // namespace tarvik::platform
