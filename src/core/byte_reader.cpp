/*
 * Decodes numbers and slices from a block of bytes; the reads that return data pass through
 * Require first, which throws, while Matches merely answers false.
 */
#include "core/byte_reader.h"

#include <cerrno>
#include <cstring>

#include "platform/read_error.h"

namespace tarvik {

void ByteReader::Require(std::uint64_t offset, std::uint64_t count) const {
  if (!Holds(offset, count)) throw platform::ReadError::FromErrno(EIO);
}

std::uint8_t ByteReader::U8(std::uint64_t offset) const {
  Require(offset, 1);
  return std::to_integer<std::uint8_t>(bytes_[offset]);
}

std::uint16_t ByteReader::U16(std::uint64_t offset) const {
  Require(offset, 2);
  return U16At(bytes_.data() + offset);
}

std::uint32_t ByteReader::U32(std::uint64_t offset) const {
  Require(offset, 4);
  std::uint32_t value = 0;
  // Goes from the highest byte down: 34 12 00 00 gives 0x1234.
  for (int i = 3; i >= 0; --i) value = value << 8 | std::to_integer<std::uint32_t>(bytes_[offset + i]);
  return value;
}

std::span<const std::byte> ByteReader::Bytes(std::uint64_t offset, std::uint64_t count) const {
  Require(offset, count);
  return bytes_.subspan(offset, count);
}

bool ByteReader::Matches(std::uint64_t offset, std::string_view text) const {
  // Holds must come first, so that memcmp stays inside the block; a text cut off by the end is a
  // mismatch.
  return Holds(offset, text.size()) &&
         std::memcmp(bytes_.data() + offset, text.data(), text.size()) == 0;
}

}  // namespace tarvik
