/*
 * Turns the result of one file's examination into the row shown for it. RowOfExamination fills the
 * names through SetRowPath and copies the reader's values, and SetRowPath splits a path into
 * display name and folder. Both pass text of unknown encoding through DisplayTextOf, so the names
 * shown are valid UTF-8 while row.path keeps the raw bytes.
 */
#include "collection/row_of_examination.h"

#include <algorithm>

#include "core/info_text.h"
#include "core/windows1252.h"
#include "platform/archive_reading.h"
#include "platform/native_path.h"

namespace tarvik::collection {
namespace {

constexpr TOwnerKind kPersonOwner = 5;
constexpr int kExpansionScenarioVersion = 19;

/// The length of the well-formed UTF-8 sequence at `at`, 0 when there is none.
std::size_t SequenceLengthAt(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  // It is narrowed for four leads: E0 and F0 would otherwise allow overlong forms, ED surrogates,
  // and F4 values above U+10FFFF. The leads C0 and C1, which could only start overlong forms, fall
  // through to 0.
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead == 0xE0) length = 3, low = 0xA0;
  else if (lead >= 0xE1 && lead <= 0xEC) length = 3;
  else if (lead == 0xED) length = 3, high = 0x9F;
  else if (lead >= 0xEE && lead <= 0xEF) length = 3;
  else if (lead == 0xF0) length = 4, low = 0x90;
  else if (lead >= 0xF1 && lead <= 0xF3) length = 4;
  else if (lead == 0xF4) length = 4, high = 0x8F;
  else return 0;
  // Must come before the reads below, which would pass the end of a name cut off inside a
  // sequence.
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  return length;
}

}  // namespace

std::string DisplayTextOf(std::string_view bytes) {
  // Most names are ASCII, which is UTF-8 as it is: no sequence to check.
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return std::string(bytes);
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = SequenceLengthAt(bytes, at);
    if (length == 0) {
      text += "\xEF\xBF\xBD";
      // Skips one byte only, so that a good character after a broken sequence survives: the bytes
      // E2 82 41 give two U+FFFD and then "A".
      ++at;
    } else {
      text.append(bytes.substr(at, length));
      at += length;
    }
  }
  return text;
}

void SetRowPath(CollectionRow& row, const std::string& path, const std::string& root) {
  row.path = path;
  // A member is named as tarvik-info names it, from its archive on: "maps.zip!/war/forest.pud",
  // in the archive's folder.
  const bool member = row.InArchive() && path.size() > row.archive.size() &&
                      path.starts_with(row.archive) && path.compare(row.archive.size(), platform::kMemberSeparator.size(),
                                                                    platform::kMemberSeparator) == 0;
  const std::string& located = member ? row.archive : path;
  row.displayName = DisplayTextOf(platform::FileNameOf(located) + (member ? path.substr(row.archive.size()) : ""));
  std::string folder = platform::DirectoryOf(located);
  const std::string rootPrefix = platform::WithTrailingSeparator(root);
  // Both sides end in a separator, so root /maps does not match /maps2. For /maps/war/a.pud the
  // folder becomes "war"; a folder outside the root keeps its full path.
  const std::string folderWithSeparator = platform::WithTrailingSeparator(folder);
  if (folderWithSeparator.starts_with(rootPrefix))
    folder = platform::WithoutTrailingSeparator(folderWithSeparator.substr(rootPrefix.size()));
  row.folder = DisplayTextOf(folder);
}

CollectionRow RowOfExamination(const examine::Examination& e, const std::string& root) {
  CollectionRow row;
  // row.archive is still empty here, so a member's path is split like a plain one; whoever sets
  // archive afterwards has to call SetRowPath again.
  SetRowPath(row, e.path, root);
  const TUserFileInfo& info = e.info;
  if (e.readError || !e.result) {
    row.error = DisplayTextOf(e.readError.value_or(""));
  } else {
    row.verdict = e.result;
    row.verdictName = std::string(ReadResultName(*e.result));
  }
  // Comes after the read error so that the open error's text wins when both are present.
  if (e.openError) row.error = DisplayTextOf(*e.openError);
  if (info.Damage != DamageReason::None) {
    row.damageId = std::string(DamageReasonId(info.Damage));
    row.damageText = std::string(DamageReasonText(info.Damage));
  }
  row.description = Windows1252ToUtf8(info.Description);
  if (e.result && IsWarcraftVerdict(*e.result)) row.era = std::string(TilesetName(info.Tileset));
  row.tileset = info.Tileset;
  row.mapSize = info.Dimension;
  row.humanPlayers = static_cast<int>(std::count_if(info.Players.begin(), info.Players.end(),
                                                    [](const TPlayerInfo& p) { return p.Owner == kPersonOwner; }));
  row.version = info.Version;
  // The verdict is tested too because savegames keep their own version numbers in the same field.
  row.needsExpansion = row.verdict &&
                       (*row.verdict == TReadResult::ValidScenario || *row.verdict == TReadResult::CorruptedScenario) &&
                       info.Version == kExpansionScenarioVersion;
  row.goldMines = info.GoldMines;
  row.goldTotal = info.GoldTotal;
  row.fileSize = info.FileSize;
  return row;
}

}  // namespace tarvik::collection
