#pragma once

#include <functional>
#include <string>

class QObject;

namespace tarvik::ui {

/// Shows `path` selected in the desktop's file manager through the freedesktop
/// org.freedesktop.FileManager1 D-Bus interface (ShowItems), without waiting for it; where
/// no file manager answers, opens the file's folder with the program the desktop
/// associates with folders. `context` ends the wait when it goes.
void ShowInFolder(const std::string& path, QObject* context);

/// Puts `path` on the clipboard as text (and as a file URI for file managers).
void CopyPathToClipboard(const std::string& path);

}  // namespace tarvik::ui
