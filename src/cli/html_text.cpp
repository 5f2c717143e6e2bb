/*
 * Turns raw bytes into HTML text and map paths into file stems. AppendHtmlText walks its input one
 * UTF-8 sequence at a time and appends to the caller's string, which HtmlText supplies fresh.
 * UniqueFileStem stands apart from them: it builds a name from the path and records it in the
 * caller's set, so names that must differ have to share one set.
 */
#include "cli/html_text.h"

#include <span>

#include "cli/utf8.h"
#include "core/sha256.h"

namespace tarvik::cli {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD

bool IsControl(std::string_view sequence) {
  const auto first = static_cast<unsigned char>(sequence[0]);
  if (sequence.size() == 1) return (first < 0x20 && first != '\t' && first != '\n') || first == 0x7F;
  // C2 80..C2 9F encode the C1 controls U+0080..U+009F.
  return sequence.size() == 2 && first == 0xC2 && static_cast<unsigned char>(sequence[1]) <= 0x9F;
}

}  // namespace

void AppendHtmlText(std::string_view bytes, std::string& out) {
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = Utf8SequenceLengthAt(bytes, at);
    // Stepping over a single byte gives each malformed byte its own U+FFFD and lets decoding
    // resume at the very next byte.
    if (length == 0) {
      out += kReplacementCharacter;
      ++at;
      continue;
    }
    const std::string_view sequence = bytes.substr(at, length);
    at += length;
    if (IsControl(sequence)) {
      out += kReplacementCharacter;
      continue;
    }
    // A longer sequence starts with a byte of 0x80 or above, so it matches no case and is copied
    // whole.
    switch (sequence[0]) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out.append(sequence);
    }
  }
}

std::string HtmlText(std::string_view bytes) {
  std::string out;
  AppendHtmlText(bytes, out);
  return out;
}

std::string UniqueFileStem(std::string_view path, std::set<std::string>& taken) {
  constexpr std::size_t kLongestBase = 40;
  const std::size_t slash = path.find_last_of('/');
  const std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::string stem;
  for (const char c : base) {
    if (stem.size() == kLongestBase) break;
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.')
      stem.push_back(c);
    else if (c >= 'A' && c <= 'Z')
      stem.push_back(static_cast<char>(c - 'A' + 'a'));
    else
      stem.push_back('_');
  }
  // A leading dot would hide the file; the digest after the base keeps names apart.
  while (!stem.empty() && stem.front() == '.') stem.front() = '_';
  // A path that ends in '/' leaves an empty base.
  if (stem.empty()) stem = "map";
  const std::string digest =
      HexOf(Sha256Of(std::as_bytes(std::span(path.data(), path.size()))));
  // Tries 8, 12 and so on up to 64 digits: "/a/My Map.PUD" becomes "my_map.pud-" with 8 digits, or
  // with 12 if that is taken.
  for (std::size_t digits = 8; digits <= digest.size(); digits += 4) {
    std::string candidate = stem + "-" + digest.substr(0, digits);
    if (taken.insert(candidate).second) return candidate;
  }
  // Reached once all 15 lengths are taken, as when the same path comes a sixteenth time; that call
  // gets the full digest and "-2".
  for (int counter = 2;; ++counter) {
    std::string candidate = stem + "-" + digest + "-" + std::to_string(counter);
    if (taken.insert(candidate).second) return candidate;
  }
}

}  // namespace tarvik::cli
