#pragma once

namespace tarvik::ui {

/// Gives the hand-painted controls the roles a screen reader expects: panels and labels
/// read as static text, image controls as graphics (their names come from the controls).
/// Safe to call more than once; needs a QApplication.
void InstallAccessibleRoles();

}  // namespace tarvik::ui
