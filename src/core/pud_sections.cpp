/*
 * Walks a scenario's sections from front to back and looks them up by tag. The results are views
 * into the file's bytes, which must outlive them.
 */
#include "core/pud_sections.h"

#include <algorithm>

#include "core/byte_reader.h"

namespace tarvik {

std::optional<std::vector<PudSection>> PudSections(std::span<const std::byte> file) {
  const ByteReader bytes(file);
  std::vector<PudSection> sections;
  std::uint64_t at = 0;
  while (bytes.Holds(at, 8)) {
    // Held in 64 bits so that adding a length near 2^32 to the offset cannot wrap round.
    const std::uint64_t length = bytes.U32(at + 4);
    if (!bytes.Holds(at + 8, length)) return std::nullopt;
    const auto tag = bytes.Bytes(at, 4);
    sections.push_back({std::string_view(reinterpret_cast<const char*>(tag.data()), 4), bytes.Bytes(at + 8, length)});
    // Anything else is no scenario, and need not be walked to its end.
    if (sections.size() == 1 && (sections[0].tag != "TYPE" || !ByteReader(sections[0].data).Matches(0, "WAR2 MAP")))
      return std::nullopt;
    at += 8 + length;
  }
  // Reached with nothing found when the file is shorter than one 8-byte header.
  if (sections.empty()) return std::nullopt;
  return sections;
}

const PudSection* FindSection(const std::vector<PudSection>& sections, std::string_view tag) {
  const auto found = std::find_if(sections.begin(), sections.end(),
                                  [&](const PudSection& section) { return section.tag == tag; });
  // Points into the caller's vector, so it ends with that vector or its reallocation.
  return found == sections.end() ? nullptr : &*found;
}

}  // namespace tarvik
