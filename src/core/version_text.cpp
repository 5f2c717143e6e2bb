/*
 * Builds the version notice from the program's name and one fixed text.
 */
#include "core/version_text.h"

namespace tarvik {

std::string VersionText(std::string_view program) {
  std::string text(program);
  // TARVIK_VERSION must expand to a string literal, since it is joined to its neighbours at
  // compile time.
  text += " (Tarvik) " TARVIK_VERSION "\n"
          "Copyright (c) 2026 The Tarvik developers\n"
          "License MIT: <https://opensource.org/licenses/MIT>.\n"
          "This is free software: you are free to change and redistribute it.\n"
          "There is NO WARRANTY, to the extent permitted by law.\n";
  return text;
}

}  // namespace tarvik
