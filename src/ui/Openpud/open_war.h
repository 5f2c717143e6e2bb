#pragma once

#include <QWidget>

#include <memory>

#include "core/user_file_info.h"
#include "platform/file_system.h"
#include "ui/Fileman/reselect_request.h"
#include "ui/Openpud/browser_controls.h"

namespace tarvik::ui {

class ActivationWatcher;
class MinimapFrame;
class SelectionFlow;

/// The browser window, the program's main window: the file controls on the left, the
/// minimap frame with its check boxes and panels on the right, the description, status,
/// buttons, name label and logo along the bottom. It starts in the working directory.
class TOpenWar : public QWidget {
  Q_OBJECT

 public:
  /// The window lists and reads its files in `fileSystem` and starts in its working
  /// directory: the machine's own, or a fake in tests.
  TOpenWar(TUserFileInfo& info, ReselectRequest& reselect, platform::FileSystem& fileSystem,
           QWidget* parent = nullptr);
  ~TOpenWar() override;

  /// The program's other windows: when one of them closes, the browser becomes active
  /// again and reads its file once more.
  void watchSecondaryWindow(QWidget* window);

  const BrowserControls& controls() const { return controls_; }
  const BrowserPopupMenu& popupMenu() const { return popup_; }
  MinimapFrame& minimapFrame() { return *frame_; }
  SelectionFlow& selectionFlow() { return *selection_; }
  TUserFileInfo& userFileInfo() { return info_; }
  platform::FileSystem& fileSystem() { return fileSystem_; }
  bool driveChangeSeen() const { return driveChangeSeen_; }

  /// The creation handler: start texts, placeholder minimap, attribute filter.
  void action();
  /// A new directory or filter: the display returns to its reset state.
  void newdir();
  /// A new drive: like newdir, but the combined image stays and turns black.
  void newdrive();
  /// The window closes.
  void schlus();

 signals:
  /// The window has closed; the program ends with it.
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LinkFileControls();
  void ConnectHandlers();

  TUserFileInfo& info_;
  ReselectRequest& reselect_;
  platform::FileSystem& fileSystem_;
  BrowserControls controls_;
  BrowserPopupMenu popup_;
  std::unique_ptr<MinimapFrame> frame_;
  std::unique_ptr<SelectionFlow> selection_;
  ActivationWatcher* activation_ = nullptr;
  bool driveChangeSeen_ = false;
};

}  // namespace tarvik::ui
