#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tarvik {

/// Little-endian numbers composed byte by byte from a block of file bytes. Every read is
/// checked against the block's end; one that would pass it raises the reader's one error
/// type, as a read past the end of a file would.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::byte> bytes) : bytes_(bytes) {}

  std::size_t Size() const { return bytes_.size(); }
  bool Holds(std::uint64_t offset, std::uint64_t count) const {
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
  }

  std::uint8_t U8(std::uint64_t offset) const;
  std::uint16_t U16(std::uint64_t offset) const;
  std::uint32_t U32(std::uint64_t offset) const;
  /// `count` bytes at `offset`.
  std::span<const std::byte> Bytes(std::uint64_t offset, std::uint64_t count) const;
  /// True when the bytes at `offset` are exactly `text`.
  bool Matches(std::uint64_t offset, std::string_view text) const;

 private:
  void Require(std::uint64_t offset, std::uint64_t count) const;

  std::span<const std::byte> bytes_;
};

/// The little-endian 16-bit number at `at`, for loops over a block that a ByteReader has
/// already checked as a whole.
inline std::uint16_t U16At(const std::byte* at) {
  return static_cast<std::uint16_t>(std::to_integer<unsigned>(at[0]) |
                                    std::to_integer<unsigned>(at[1]) << 8);
}

}  // namespace tarvik
