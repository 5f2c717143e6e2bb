#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvik::ui {

/// True when `name` matches the wildcard `pattern` ("*" any run of bytes, "?" one byte),
/// letters compared without regard to case. "*.*" matches every name, dotted or not, as
/// it always has on the classic file lists.
bool WildcardMatches(std::string_view pattern, std::string_view name);

/// A file list's mask: one or more wildcard patterns separated by semicolons. A name is
/// listed when it matches any of them; an empty mask lists everything.
class FileMask {
 public:
  explicit FileMask(std::string_view text = "*.*");

  bool Matches(std::string_view name) const;
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  std::vector<std::string> patterns_;
};

}  // namespace tarvik::ui
