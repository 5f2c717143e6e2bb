#pragma once

#include <functional>

#include "core/read_listener.h"
#include "core/user_file_info.h"
#include "minimap/renderer.h"
#include "ui/Openpud/browser_controls.h"

namespace tarvik::ui {

/// The pictures of the minimap frame: the three stacked map images, the wait and damage
/// signs, and everything the window paints into the combined image in their place.
class MinimapFrame {
 public:
  /// What draws the three pictures; RenderMinimap, or a stand-in in tests.
  using Renderer = std::function<MinimapPictures(const TMinimapRequest&, TUserFileInfo&)>;

  MinimapFrame(const BrowserControls& controls, TUserFileInfo& info);

  void SetRenderer(Renderer renderer) { renderer_ = std::move(renderer); }

  /// The start picture: "File Minimap" on blue in the combined image, the others hidden.
  void ShowPlaceholder();
  /// Paints the combined image black, leaving it shown or hidden as it is.
  void PaintBlack();
  /// Hides the three map images and the damage sign; the frame then shows its caption.
  void HideMaps();

  /// The picture of a file that is no Warcraft II file: a red cross on black.
  void ShowNotWarcraftFile();
  /// The picture of a corrupted scenario: navy with the damage sign over it.
  void ShowCorruptedFile();

  /// Puts up the wait state (painted at once), draws the three minimaps of `request` and
  /// shows the one the check boxes ask for. Throws platform::ReadError when the file's
  /// bytes end early; the busy cursor is gone either way.
  void ShowMinimap(const TMinimapRequest& request);

  /// A click on either display check box: applies the choice unless no finished minimap
  /// of the current file is there.
  void unitchg();

 private:
  void ApplyDisplayChoice();

  const BrowserControls& c_;
  TUserFileInfo& info_;
  Renderer renderer_ = &RenderMinimap;
};

}  // namespace tarvik::ui
