#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QPointer>

#include "core/user_file_info.h"
#include "platform/file_system.h"
#include "ui/Fileman/reselect_request.h"

namespace tarvik::ui {

class BrowserCommands;
class CollectionWindow;
class TFilmForm;
class TOpenWar;
class Taboutform;

/// The program's three windows and the state they share, created in the program's
/// order: the browser window (the main window), then the file manager and the small
/// reusable window, both hidden. All three live until the program ends.
///
/// The one file system they all work in is handed in here, with its working directory
/// and its volumes: the machine's own in the program, the in-memory one in tests.
class ProgramWindows {
 public:
  explicit ProgramWindows(platform::FileSystem& fileSystem);
  ~ProgramWindows();
  ProgramWindows(const ProgramWindows&) = delete;
  ProgramWindows& operator=(const ProgramWindows&) = delete;

  TOpenWar& Browser() { return *openWar_; }
  TFilmForm& FileManager() { return *filmForm_; }
  Taboutform& SmallWindow() { return *aboutform_; }
  BrowserCommands& Commands() { return *commands_; }
  TUserFileInfo& UserFileInfo() { return info_; }
  platform::FileSystem& FileSystem() { return fileSystem_; }
  ReselectRequest& Reselect() { return reselect_; }

  /// Shows the browser window at the centre of its screen and asks for the activation.
  void ShowMainWindow();

  /// Opens the collection window on `folder` (raw bytes, relative to the working
  /// directory or absolute), or brings it to the front when it shows that folder already.
  /// Ctrl+L in the browser opens it on the browser's folder.
  void OpenCollection(const std::string& folder);
  /// The collection window, or nullptr while none is open.
  CollectionWindow* Collection() const;
  /// Shows `path` in the browser window, selected and read, as `tarvik PATH` starts.
  void OpenInBrowser(const std::string& path);

  /// Calls `end` when the last of the browser and the collection window has closed.
  void EndWithLastWindow(std::function<void()> end);

 private:
  platform::FileSystem& fileSystem_;
  TUserFileInfo info_;
  ReselectRequest reselect_;
  std::unique_ptr<TOpenWar> openWar_;
  std::unique_ptr<TFilmForm> filmForm_;
  std::unique_ptr<Taboutform> aboutform_;
  std::unique_ptr<BrowserCommands> commands_;
  QPointer<CollectionWindow> collection_;
  std::function<void()> end_;
};

}  // namespace tarvik::ui
