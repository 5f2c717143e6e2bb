#pragma once

#include <QString>

namespace tarvik::ui {

/// The application's title. Qt would append it to every window caption on X11 if it were
/// set as the application's display name, so it titles the general error box and the
/// desktop entry instead.
inline const QString kApplicationTitle = QStringLiteral("Tarvik - Warcraft ][ User Files Viewer");

/// The browser window's caption (two blanks before "User").
inline const QString kBrowserCaption = QStringLiteral("Tarvik - Warcraft ][  User Files Browser");

/// The caption of every warning box.
inline const QString kWarningCaption = QStringLiteral("Tarvik Warning !");

/// The status panel while no file is shown.
inline const QString kChooseFileStatus = QStringLiteral(" Status : Please choose a Warcraft II User File ...");

}  // namespace tarvik::ui
