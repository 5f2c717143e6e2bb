#pragma once

#include <string>
#include <vector>

#include "core/user_file_reader.h"
#include "support/recording_listener.h"
#include "support/test_files.h"

namespace tarvik::test {

/// A file written into a temporary folder and read with ReadUserFile into `info`, keeping
/// every listener call.
struct Reading {
  TUserFileInfo info;
  RecordingListener listener{info};
  TReadResult result{};

  /// Writes `bytes` as `name` in `dir` and reads it.
  TReadResult Read(const TempDir& dir, const std::string& name, const std::vector<std::byte>& bytes) {
    return ReadPath(dir.Write(name, bytes));
  }
  TReadResult ReadPath(const std::string& path) {
    listener.calls.clear();
    result = ReadUserFile(path, info, listener);
    return result;
  }
  bool Drew() const {
    for (const auto& call : listener.calls)
      if (call.rfind("minimap:", 0) == 0) return true;
    return false;
  }
};

}  // namespace tarvik::test
