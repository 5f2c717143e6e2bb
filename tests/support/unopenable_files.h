#pragma once

#include <string>
#include <vector>

#include "support/test_files.h"

namespace tarvik::test {

/// One real file of each kind that cannot be opened for a reading, in `folder`: missing,
/// unreadable (mode 0), a folder, a FIFO, and one that this process holds locked for as
/// long as the object lives; with the reason the platform must give for each. The folder
/// is opened to every user, so that an ordinary user meets the same reasons.
class UnopenableFiles {
 public:
  struct Case {
    std::string path;
    const char* reason;
  };

  explicit UnopenableFiles(const TempDir& folder);
  ~UnopenableFiles();
  UnopenableFiles(const UnopenableFiles&) = delete;
  UnopenableFiles& operator=(const UnopenableFiles&) = delete;

  const std::vector<Case>& Cases() const { return cases_; }

 private:
  std::vector<Case> cases_;
  int held_ = -1;
};

}  // namespace tarvik::test
