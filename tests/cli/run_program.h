#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tarvik::test {

/// What a finished program left behind.
struct ProgramRun {
  int exitStatus = -1;  ///< -1 when it did not exit normally
  std::string out;
  std::string err;
};

/// Runs `program` with `arguments` (raw bytes) in `workingDirectory` (the current one when
/// empty) and collects both of its output streams.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& workingDirectory = {});

}  // namespace tarvik::test
