#pragma once

#include <QString>

#include <string>

#include "core/read_listener.h"
#include "core/user_file_info.h"
#include "platform/file_system.h"
#include "ui/Fileman/reselect_request.h"
#include "ui/Openpud/browser_controls.h"

class QKeyEvent;

namespace tarvik::ui {

class MinimapFrame;

/// The browser's reaction to a chosen file: it names the file, has the reader examine it
/// and turns what the reader reports into panel texts, pictures and the enabled state of
/// "Open" and "More Info". It is the reader's listener.
class SelectionFlow final : public TReadListener {
 public:
  SelectionFlow(const BrowserControls& controls, MinimapFrame& frame, TUserFileInfo& info,
                ReselectRequest& reselect, platform::FileSystem& fileSystem);

  /// Reads the file list's current file.
  void otevreni();
  /// The file-name edit lost the focus to `newFocus`.
  void checkfnn(QWidget* newFocus);
  /// A key pressed in the file-name edit; true when the edit must not see it.
  bool entopen(const QKeyEvent& key);
  /// The browser window became active again.
  void afterchk();

  /// The reset of a change of folder or filter: no file is shown, nothing can act on one.
  void ShowNoFile();
  /// The reset texts of the description, era, dimension and status panels.
  void ResetPanels();

  void OnWarning(const std::string& text) override;
  void OnDescription(const std::string& text) override;
  void OnDimensions(const std::string& text) override;
  void OnEra(const std::string& text) override;
  void OnDrawMinimap(const TMinimapRequest& request) override;
  void OnVerdict(TReadResult verdict, const std::string& statusText) override;

 private:
  /// The path the file-name edit names: a name in the file list's directory, or a path.
  std::string TypedPath() const;
  /// Makes `path` the file list's current file; the lists move to its directory first.
  /// A file the list does not show (its mask hides it) leaves the list with none, as the
  /// classic list does with a name it does not hold.
  void SelectPath(const std::string& path);
  /// Which check a damaged file failed, or nothing: the status panel's tooltip.
  void SetStatusTip(const QString& tip);
  void SetCommandsEnabled(bool enabled);
  void WarnMissingTypedFile(const QString& ending);

  const BrowserControls& c_;
  MinimapFrame& frame_;
  TUserFileInfo& info_;
  ReselectRequest& reselect_;
  platform::FileSystem& fileSystem_;
};

}  // namespace tarvik::ui
