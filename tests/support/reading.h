#pragma once

#include <string>
#include <vector>

#include "examine/examination.h"
#include "platform/file_system.h"
#include "support/test_files.h"

namespace tarvik::test {

/// What the reader told its listener in one reading: each call as one line
/// ("era: Terrain : ..."), the last drawing request and its pictures.
struct ListenerCalls {
  std::vector<std::string> calls;
  TMinimapRequest lastRequest;
  MinimapPictures pictures;
};

/// A file written into a temporary folder and examined into `info`, which carries over
/// from one reading to the next as the window's record does.
struct Reading {
  TUserFileInfo info;
  ListenerCalls listener;
  TReadResult result{};

  /// Writes `bytes` as `name` in `dir` and reads it.
  TReadResult Read(const TempDir& dir, const std::string& name, const std::vector<std::byte>& bytes) {
    return ReadPath(dir.Write(name, bytes));
  }
  /// Reads `path` from the real disk, or from `files`.
  TReadResult ReadPath(const std::string& path);
  TReadResult ReadPath(const std::string& path, platform::FileSystem& files);
  bool Drew() const;
};

}  // namespace tarvik::test
