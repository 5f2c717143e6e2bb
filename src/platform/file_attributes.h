#pragma once

#include <cstdint>

namespace tarvik::platform {

/// The classic attribute word of a file, bit for bit as the file manager and the readers
/// know it. Read-only lives in the permission bits; hidden, system and archive live in the
/// extended attribute `user.DOSATTRIB` (as Samba and Wine keep them).
namespace attr {
inline constexpr std::uint32_t kReadOnly = 0x01;
inline constexpr std::uint32_t kHidden = 0x02;
inline constexpr std::uint32_t kSystem = 0x04;
inline constexpr std::uint32_t kDirectory = 0x10;
inline constexpr std::uint32_t kArchive = 0x20;
/// What a failed query gives (−1 as a signed word).
inline constexpr std::uint32_t kInvalid = 0xFFFFFFFFu;
}  // namespace attr

}  // namespace tarvik::platform
