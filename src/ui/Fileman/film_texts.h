#pragma once

#include <string>
#include <string_view>

namespace tarvik::ui {

// The texts of the file manager, built from raw path bytes. The dialog's label breaks
// lines at carriage returns, and so does the warning box.

/// The name proposed for a copy: the part of `name` from its last full stop on is
/// replaced by ".bak"; a name without a full stop gets ".bak" appended.
std::string ProposedCopyName(std::string_view name);

/// The label shown when the dialog opens, one a mode.
std::string DeleteQuestion(std::string_view sourceName);
std::string CopyQuestion(std::string_view sourceName);
std::string RenameQuestion(std::string_view sourceName);
std::string MoveQuestion(std::string_view sourceName, std::string_view sourceDir,
                         std::string_view targetDir);
std::string AttributesQuestion(std::string_view sourceName);

/// The label once the Special button has been pressed: both paths shortened to fit.
std::string ExtendedMoveLabel(std::string_view sourcePath, std::string_view target);
std::string ExtendedCopyLabel(std::string_view sourcePath, std::string_view target);

/// The warnings of the failed operations.
std::string CouldNotDelete(std::string_view sourceName);
std::string CouldNotCopy(std::string_view sourceName, std::string_view typedTarget);
std::string CouldNotCopyExtended(std::string_view sourcePath, std::string_view target);
std::string CouldNotRename(std::string_view sourceName, std::string_view newName);

/// The step of a move that failed: the copy (marked "->C") or the delete after it ("->D").
enum class MoveStep { Copy, Delete };
std::string CouldNotMove(MoveStep step, std::string_view sourceName, std::string_view sourceFolder,
                         std::string_view listDirectory);
std::string CouldNotMoveExtended(MoveStep step, std::string_view sourcePath, std::string_view target);

}  // namespace tarvik::ui
