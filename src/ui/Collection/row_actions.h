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

/// Puts `path` on the clipboard as text, and as a file URI for file managers when it names
/// a file of its own (`isFile`; a member of an archive has no URI they could open).
void CopyPathToClipboard(const std::string& path, bool isFile = true);

}  // namespace tarvik::ui
