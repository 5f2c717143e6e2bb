/*
 * Checks and converts raw bytes as UTF-8. Utf8SequenceLengthAt does the decoding work, and its
 * result of 0 for a malformed start drives the loops: validation stops there, while conversion
 * replaces one byte and tries again at the next.
 */
#include "cli/utf8.h"

namespace tarvik::cli {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

// `at` must be less than the size of the text, since the lead byte is read before any length test.
std::size_t Utf8SequenceLengthAt(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  // The range of the second byte is narrower after some leads: that rules out overlong
  // forms (E0, F0), surrogates (ED) and code points above U+10FFFF (F4).
  unsigned char low = 0x80, high = 0xBF;
  // C0 and C1 are left out because they could only begin overlong forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Must precede the reads of the later bytes: E2 82 at the end of a text needs 3 bytes, has 2,
  // and gives 0.
  if (text.size() - at < length) return 0;
  // ED A0 80, a surrogate, fails here because A0 is above the limit of 9F.
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (!IsContinuation(byte(i))) return 0;
  return length;
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = Utf8SequenceLengthAt(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string Utf8OfBytes(std::string_view bytes, bool& exact) {
  constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD
  std::string text;
  exact = true;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = Utf8SequenceLengthAt(bytes, at);
    if (length == 0) {
      // One replacement for each bad byte, so a cut-off E2 82 yields two.
      text += kReplacementCharacter;
      exact = false;
      ++at;
    } else {
      text.append(bytes.substr(at, length));
      at += length;
    }
  }
  return text;
}

std::string HexOfBytes(std::string_view bytes) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    // Without the cast, a byte from 80 up could be a negative char and give a negative index.
    out.push_back(kHex[static_cast<unsigned char>(c) >> 4]);
    out.push_back(kHex[static_cast<unsigned char>(c) & 15]);
  }
  return out;
}

}  // namespace tarvik::cli
