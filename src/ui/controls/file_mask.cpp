/*
 * Splits a mask at its semicolons into wildcard patterns, once, when the mask is built, and then
 * tests names against them byte by byte. Matches hands the stored patterns to WildcardMatches in
 * order and stops at the first that accepts the name. Case folding covers ASCII letters only, so
 * the bytes of any other character must be equal.
 */
#include "ui/controls/file_mask.h"

#include <algorithm>

namespace tarvik::ui {
namespace {

char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

bool WildcardMatches(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*") return true;
  // Greedy matching with one remembered star: linear in practice, never exponential.
  std::size_t p = 0, n = 0;
  std::size_t starAt = std::string_view::npos, resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      resumeAt = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
      ++p, ++n;
    } else if (starAt != std::string_view::npos) {
      // The star takes one more byte and matching restarts behind it. With "*ab" and "aab", b
      // fails on the second a, so the name resumes at index 1 and matches.
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

FileMask::FileMask(std::string_view text) : text_(text) {
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(';', start), text.size());
    const std::string_view pattern = Trimmed(text.substr(start, end - start));
    // Blank pieces are dropped: "*.a; ;" leaves one pattern, and a mask of blanks and semicolons
    // leaves none, which Matches takes as everything.
    if (!pattern.empty()) patterns_.emplace_back(pattern);
    start = end + 1;
  }
}

bool FileMask::Matches(std::string_view name) const {
  if (patterns_.empty()) return true;
  for (const std::string& pattern : patterns_)
    if (WildcardMatches(pattern, name)) return true;
  return false;
}

}  // namespace tarvik::ui
