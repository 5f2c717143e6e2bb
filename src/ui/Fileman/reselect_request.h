#pragma once

#include <string>

namespace tarvik::ui {

/// What the file manager leaves for the browser window: the file to select when the
/// browser next becomes active, and whether the file manager has just set it. One exists
/// for the whole run, empty and false at start; the browser clears the flag whenever it
/// reads it.
struct ReselectRequest {
  std::string reselectPath;
  bool reselectPathSet = false;
};

}  // namespace tarvik::ui
