#pragma once

#include <string>
#include <string_view>

namespace tarvik {

/// The Unicode code point of a byte of Windows-1252 text, the code page in which the game
/// stores descriptions. The five bytes that code page leaves undefined map to the C1
/// control of the same number, as most decoders do.
char32_t Windows1252ToUnicode(unsigned char byte);

/// Windows-1252 text as UTF-8.
std::string Windows1252ToUtf8(std::string_view text);

/// Windows-1252 text from a file made safe to show: as UTF-8, with control characters and
/// the five undefined bytes as \xNN.
std::string Windows1252ToPrintableUtf8(std::string_view text);

}  // namespace tarvik
