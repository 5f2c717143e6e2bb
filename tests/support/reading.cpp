/*
 * Runs an examination and turns what it recorded into text lines that a test can compare. ReadPath
 * hands the current info in and takes the examined one back, so a second reading starts from the
 * record the first one left.
 */
#include "support/reading.h"

#include <gtest/gtest.h>

namespace tarvik::test {
namespace {

using examine::ListenerCall;

std::string MinimapLine(const TMinimapRequest& request) {
  return "minimap:" + std::to_string(request.MapOffset) + "," + std::to_string(request.UnitOffset) + "," +
         std::to_string(request.Dimension) + "," + std::to_string(request.Tileset) + "," +
         (request.IsScenario ? "scenario" : "savegame");
}

std::string LineOf(const ListenerCall& call) {
  switch (call.kind) {
    case ListenerCall::Kind::Warning: return "warning:" + call.text;
    case ListenerCall::Kind::Description: return "description:" + call.text;
    case ListenerCall::Kind::Dimensions: return "dimensions:" + call.text;
    case ListenerCall::Kind::Era: return "era:" + call.text;
    case ListenerCall::Kind::Minimap: return MinimapLine(call.request);
    case ListenerCall::Kind::Verdict:
      return "verdict:" + std::string(ReadResultName(call.verdict)) + ":" + call.text;
  }
  return {};
}

}  // namespace

TReadResult Reading::ReadPath(const std::string& path) { return ReadPath(path, platform::RealFileSystem()); }

// The calls are replaced at each reading, but lastRequest and pictures change only when the new
// reading has some; after a file without a minimap they still hold the earlier ones, so Drew looks
// at the calls. A read error fails the test without stopping it, and a missing verdict becomes the
// zero value of TReadResult.
TReadResult Reading::ReadPath(const std::string& path, platform::FileSystem& files) {
  const examine::Examination examination = examine::Examine(path, files, info);
  if (examination.readError) ADD_FAILURE() << "read error on " << path << ": " << *examination.readError;
  info = examination.info;
  listener.calls.clear();
  for (const ListenerCall& call : examination.calls) {
    listener.calls.push_back(LineOf(call));
    if (call.kind == ListenerCall::Kind::Minimap) listener.lastRequest = call.request;
  }
  if (examination.pictures) listener.pictures = *examination.pictures;
  result = examination.result.value_or(TReadResult{});
  return result;
}

bool Reading::Drew() const {
  for (const auto& call : listener.calls)
    if (call.starts_with("minimap:")) return true;
  return false;
}

}  // namespace tarvik::test
