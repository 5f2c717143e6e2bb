/*
 * Builds the labels, the warnings and the proposed copy name of the file manager from fixed words
 * and the caller's raw bytes. The texts are put together by `Join`, which copies its parts into a
 * new string, so a result doesn't depend on how long the arguments live. The extended labels
 * shorten their paths; the extended warnings show them in full.
 */
#include "ui/Fileman/film_texts.h"

#include <initializer_list>

#include "core/text_helpers.h"

namespace tarvik::ui {
namespace {

// Two carriage returns: the first ends the line, the second leaves a blank one below it.
constexpr std::string_view kBreak = "\r\r";

std::string Join(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text += part;
  return text;
}

// The line of the source and the line of the target, as the extended labels and the
// extended warnings show them.
std::string FromAndTo(std::string_view source, std::string_view target) {
  return Join({source, kBreak, "to ", target});
}

}  // namespace

std::string ProposedCopyName(std::string_view name) {
  // Only the last full stop counts: "a.b.pud" gives "a.b.bak", ".pud" gives ".bak" and "map" gives
  // "map.bak".
  const std::size_t stop = name.rfind('.');
  return Join({stop == std::string_view::npos ? name : name.substr(0, stop), ".bak"});
}

std::string DeleteQuestion(std::string_view sourceName) {
  return Join({"Are You Sure You Want to ", kBreak, "DELETE ", kBreak, sourceName, " ?"});
}

std::string CopyQuestion(std::string_view sourceName) {
  return Join({"COPY  File ", kBreak, sourceName, " to"});
}

std::string RenameQuestion(std::string_view sourceName) {
  return Join({"RENAME  File ", kBreak, sourceName, " on"});
}

std::string MoveQuestion(std::string_view sourceName, std::string_view sourceDir,
                         std::string_view targetDir) {
  return Join({"MOVE  File  ", sourceName, kBreak, "from ", sourceDir, kBreak, "to ", targetDir});
}

std::string AttributesQuestion(std::string_view sourceName) {
  return Join({"Change File ATTRIBUTES of ", kBreak, sourceName});
}

std::string ExtendedMoveLabel(std::string_view sourcePath, std::string_view target) {
  // The string from `FromAndTo` is a temporary that lives until the whole expression ends, so
  // `Join` can still read it through its view. The target's limit is lower by three, the length of
  // the "to " before it.
  return Join({"MOVE  File", kBreak, FromAndTo(ShortenPath(sourcePath, 40), ShortenPath(target, 37))});
}

std::string ExtendedCopyLabel(std::string_view sourcePath, std::string_view target) {
  return Join({"COPY  File", kBreak, FromAndTo(ShortenPath(sourcePath, 37), ShortenPath(target, 37))});
}

std::string CouldNotDelete(std::string_view sourceName) { return Join({"Could not DELETE ", sourceName}); }

std::string CouldNotCopy(std::string_view sourceName, std::string_view typedTarget) {
  return Join({"Could not COPY  ", sourceName, "  to  ", typedTarget});
}

std::string CouldNotCopyExtended(std::string_view sourcePath, std::string_view target) {
  return Join({"Could not COPY ", kBreak, FromAndTo(sourcePath, target)});
}

std::string CouldNotRename(std::string_view sourceName, std::string_view newName) {
  // The quotes keep an empty new name visible; `RenameSource` refuses one and reports it with this
  // text.
  return Join({"Could not RENAME  ", sourceName, "\r", "on \"", newName, "\""});
}

std::string CouldNotMove(MoveStep step, std::string_view sourceName, std::string_view sourceFolder,
                         std::string_view listDirectory) {
  // With "->C" the move has made no new file; with "->D" the complete copy already stands at the
  // target and the source is still there.
  const std::string_view marker = step == MoveStep::Copy ? "Could not MOVE ->C  " : "Could not MOVE ->D  ";
  return Join({marker, sourceName, kBreak, "from ", sourceFolder, kBreak, "to ", listDirectory});
}

// The delete-step text has two blanks before its marker, the copy-step text one.
std::string CouldNotMoveExtended(MoveStep step, std::string_view sourcePath, std::string_view target) {
  const std::string_view marker = step == MoveStep::Copy ? "Could not MOVE ->C  " : "Could not MOVE  ->D  ";
  return Join({marker, kBreak, FromAndTo(sourcePath, target)});
}

}  // namespace tarvik::ui
