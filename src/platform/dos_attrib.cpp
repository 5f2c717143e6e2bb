/*
 * Reads, writes and removes the extended attribute that holds a file's attribute word, and
 * converts that word from and to text. The conversions touch no file, and the access functions
 * pass the value on unexamined. A caller therefore joins the two: ReadDosAttrib before
 * ParseDosAttrib, FormatDosAttrib before WriteDosAttrib.
 */
#include "platform/dos_attrib.h"

#include <sys/xattr.h>

#include <array>

#include "platform/file_attributes.h"

namespace tarvik::platform {
namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

/// Runs one of the getxattr family into a buffer that Samba's longest value fits with room
/// to spare; a longer value is none that we know.
template <typename GetAttribute>
std::optional<std::string> ReadValue(GetAttribute get) {
  std::array<char, 256> buffer{};
  // A value longer than the buffer makes the call fail with ERANGE, so it ends as no value, just
  // like a missing attribute.
  const ssize_t length = get(buffer.data(), buffer.size());
  if (length < 0) return std::nullopt;
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

}  // namespace

std::optional<std::uint32_t> ParseDosAttrib(std::string_view value) {
  std::string_view text = value.substr(0, value.find('\0'));
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);

  // At most eight digits may follow the prefix, so the shifts below never push a set bit out of
  // the 32-bit word.
  if (text.size() < 3 || text.size() > 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
    return std::nullopt;
  std::uint32_t word = 0;
  for (const char c : text.substr(2)) {
    const int digit = HexDigitValue(c);
    if (digit < 0) return std::nullopt;
    word = (word << 4) | static_cast<std::uint32_t>(digit);
  }
  return word;
}

std::string FormatDosAttrib(std::uint32_t word) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  // Digits come out lowest first, hence the insert at the front; the body runs once even for 0,
  // which gives "0x0".
  do {
    hex.insert(hex.begin(), kDigits[word & 0xF]);
    word >>= 4;
  } while (word != 0);
  // The NUL counts in the string's size, so it is stored along with the text.
  return "0x" + hex + '\0';
}

bool ReadsTheSameWithoutDosAttrib(std::uint32_t word) {
  // Read-only is masked out: 0x20 and 0x21 pass, 0x22 and 0 do not.
  return (word & (attr::kHidden | attr::kSystem | attr::kArchive)) == attr::kArchive;
}

std::optional<std::string> ReadDosAttrib(const std::string& path) {
  return ReadValue([&](char* data, std::size_t size) {
    return ::getxattr(path.c_str(), kDosAttribName, data, size);
  });
}

std::optional<std::string> ReadDosAttrib(int fd) {
  return ReadValue([&](char* data, std::size_t size) {
    return ::fgetxattr(fd, kDosAttribName, data, size);
  });
}

bool WriteDosAttrib(const std::string& path, std::string_view value) {
  // With flags 0 the call creates the attribute or replaces an existing one.
  return ::setxattr(path.c_str(), kDosAttribName, value.data(), value.size(), 0) == 0;
}

bool WriteDosAttrib(int fd, std::string_view value) {
  return ::fsetxattr(fd, kDosAttribName, value.data(), value.size(), 0) == 0;
}

bool RemoveDosAttrib(const std::string& path) {
  return ::removexattr(path.c_str(), kDosAttribName) == 0;
}

}  // namespace tarvik::platform
