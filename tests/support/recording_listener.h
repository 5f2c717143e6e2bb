/*
 * Turns each callback of a reading into a line of text, in the order the calls arrive, and draws
 * the minimap within the callback itself. Lines pile up over several readings with the same
 * listener, while the request and pictures are those of the last drawing.
 */
#pragma once

#include <string>
#include <vector>

#include "core/read_listener.h"
#include "core/user_file_info.h"
#include "minimap/renderer.h"

namespace tarvik::test {

/// A listener that writes each call as one line ("era: Terrain : ...") and draws the
/// minimap when asked, as the window does.
class RecordingListener : public TReadListener {
 public:
  // The listener keeps a reference, so `info` must outlive it and must be the record the reader
  // fills: the minimap is drawn from it.
  explicit RecordingListener(TUserFileInfo& info) : info_(info) {}

  void OnWarning(const std::string& text) override { calls.push_back("warning:" + text); }
  void OnDescription(const std::string& text) override { calls.push_back("description:" + text); }
  void OnDimensions(const std::string& text) override { calls.push_back("dimensions:" + text); }
  void OnEra(const std::string& text) override { calls.push_back("era:" + text); }
  void OnDrawMinimap(const TMinimapRequest& request) override {
    calls.push_back("minimap:" + std::to_string(request.MapOffset) + "," +
                    std::to_string(request.UnitOffset) + "," + std::to_string(request.Dimension) +
                    "," + std::to_string(request.Tileset) + "," +
                    (request.IsScenario ? "scenario" : "savegame"));
    lastRequest = request;
    pictures = RenderMinimap(request, info_);
  }
  void OnVerdict(TReadResult verdict, const std::string& text) override {
    calls.push_back("verdict:" + std::string(ReadResultName(verdict)) + ":" + text);
  }

  std::vector<std::string> calls;
  TMinimapRequest lastRequest;
  MinimapPictures pictures;

 private:
  TUserFileInfo& info_;
};

}  // namespace tarvik::test
