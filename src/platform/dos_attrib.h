#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvik::platform {

/// Hidden, system and archive as Samba and Wine keep them: the extended attribute
/// `user.DOSATTRIB` holds the attribute word as the text "0x" + hex digits. Samba ends the
/// text with a NUL and may follow it with binary details of its own; Wine writes the bare
/// text. Read-only is not taken from it: the permission bits decide that.
inline constexpr const char* kDosAttribName = "user.DOSATTRIB";

/// The word in a `user.DOSATTRIB` value, read leniently: the text before the first NUL,
/// "0x" or "0X" and one to eight hex digits of either case, trailing blanks allowed. No
/// value when the text has another form.
std::optional<std::uint32_t> ParseDosAttrib(std::string_view value);

/// The value written for `word`: "0x" + lowercase hex and a NUL, the plain form that Samba
/// writes itself and that Wine reads.
std::string FormatDosAttrib(std::uint32_t word);

/// True when a file without `user.DOSATTRIB` reads as `word` all the same: a file with
/// archive set and neither hidden nor system. Where the file system has no extended
/// attributes, such a word needs none to be stored.
bool ReadsTheSameWithoutDosAttrib(std::uint32_t word);

/// The raw value of the file at `path` (following a symbolic link) or open as `fd`; no
/// value when the file has none or it cannot be read.
std::optional<std::string> ReadDosAttrib(const std::string& path);
std::optional<std::string> ReadDosAttrib(int fd);

/// Stores `value` as it is; false (errno set) when the file system refuses.
bool WriteDosAttrib(const std::string& path, std::string_view value);
bool WriteDosAttrib(int fd, std::string_view value);

/// Removes the attribute; false (errno set) when that fails.
bool RemoveDosAttrib(const std::string& path);

}  // namespace tarvik::platform
