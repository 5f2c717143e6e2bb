/*
 * Writes the results of a run as text for people: a block for each examined file, or groups of
 * duplicates and their closing line. The functions append to the caller's string and print nothing
 * themselves; a blank line ends each file's block and each group. Paths go through PrintablePath
 * and descriptions and error messages through PrintableText before they are appended, so that
 * control characters in them do not reach the terminal.
 */
#include "cli/summary_writer.h"

#include <algorithm>

#include "cli/verdict_texts.h"
#include "cli/utf8.h"
#include "cli/verdict_texts.h"
#include "core/info_text.h"
#include "core/text_helpers.h"
#include "core/windows1252.h"

namespace tarvik::cli {
namespace {

void AppendHexEscape(unsigned char byte, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out.push_back(kHex[byte >> 4]);
  out.push_back(kHex[byte & 15]);
}

bool IsControl(unsigned char byte) { return byte < 32 || byte == 127; }

}  // namespace

std::string PrintableText(std::string_view text) { return Windows1252ToPrintableUtf8(text); }

std::string PrintablePath(std::string_view path) {
  std::string out;
  // The step depends on what stands at `at`: a whole sequence when it is copied, a single byte
  // when it is escaped.
  for (std::size_t at = 0; at < path.size();) {
    const auto byte = static_cast<unsigned char>(path[at]);
    const std::size_t length = Utf8SequenceLengthAt(path, at);
    // C1 controls (U+0080..U+009F, C2 80..C2 9F) move terminals about as much as C0 ones.
    const bool c1Control = length == 2 && byte == 0xC2 &&
                           static_cast<unsigned char>(path[at + 1]) <= 0x9F;
    // Only the first byte is escaped, and the rest is looked at afresh. For C2 85, a C1 control,
    // this writes \xc2; the 85 left behind is then no valid start of a sequence and becomes \x85
    // in the next round.
    if (length == 0 || IsControl(byte) || c1Control) {
      AppendHexEscape(byte, out);
      ++at;
    } else {
      out.append(path.substr(at, length));
      at += length;
    }
  }
  return out;
}

void AppendDuplicatesText(const examine::DuplicateGroup& group,
                          const std::vector<examine::IdentifiedFile>& files, std::string& out) {
  using examine::Sameness;
  // Indexed by the value of Sameness, so the texts must stay in the order of its enumerators.
  constexpr const char* kHeads[] = {"Same bytes", "Same map", "Same terrain"};
  out += std::string(kHeads[static_cast<int>(group.sameness)]) + ", " +
         IntToText(static_cast<std::int32_t>(group.files.size())) + " files:\n";
  for (auto file = group.files.begin(); file != group.files.end(); ++file) {
    const MapIdentity& identity = files[*file].identity;
    out += "  " + PrintablePath(files[*file].path);
    // Each file that is more than a variant of one before it says of which, by its first.
    const auto earlier = [&](auto same) { return std::find_if(group.files.begin(), file, same); };
    // The search covers only the files listed before this one and returns `file` itself when none
    // matches, so `twin != file` means that one was found. The first file of a group therefore
    // never gets a note.
    const auto twin = earlier([&](std::size_t i) { return files[i].identity.bytes == identity.bytes; });
    const auto sameMap = earlier([&](std::size_t i) { return files[i].identity.map == identity.map; });
    // In a group of the same bytes the heading already says this of every file, and likewise "same
    // map" would add nothing in a group of one map. Equal bytes are tested first because they are
    // the stronger statement.
    if (group.sameness != Sameness::Bytes && twin != file)
      out += "  (same bytes as " + PrintablePath(files[*twin].path) + ")";
    else if (group.sameness == Sameness::Terrain && sameMap != file)
      out += "  (same map as " + PrintablePath(files[*sameMap].path) + ")";
    out += "\n";
  }
  out += "\n";
}

void AppendDuplicatesTally(const VerdictTally& tally, const std::vector<examine::DuplicateGroup>& groups,
                           std::string& out) {
  const auto groupCount = static_cast<std::int32_t>(groups.size());
  out += IntToText(groupCount) + (groupCount == 1 ? " group of duplicates, " : " groups of duplicates, ") +
         IntToText(static_cast<std::int32_t>(examine::GroupedFiles(groups))) + " files in them; " +
         IntToText(tally.Files()) + (tally.Files() == 1 ? " file examined" : " files examined");
  if (tally.Unreadable() > 0) out += ", " + IntToText(tally.Unreadable()) + " could not be read";
  out += "\n";
}

void AppendSummary(const examine::Examination& e, std::string& out) {
  out += PrintablePath(e.path) + "\n";
  // Has to come before the verdict is used: *e.result below is read without a test, so an
  // examination without a read error must carry a result.
  if (e.readError) {
    out += "  Error:       " + PrintableText(*e.readError) + "\n\n";
    return;
  }
  const TReadResult result = *e.result;
  const TUserFileInfo& info = e.info;
  out += "  Verdict:     " + std::string(VerdictText(result));
  if (result == TReadResult::CorruptedScenario || result == TReadResult::CorruptedSavegame)
    out += " (" + std::string(DamageReasonText(info.Damage)) + ")";
  if (result == TReadResult::CannotOpen && e.openError) out += " (" + PrintableText(*e.openError) + ")";
  out += "\n";
  // The block ends here for these two verdicts, as there is no map whose description or size could
  // be shown.
  if (result == TReadResult::CannotOpen || result == TReadResult::NotWarcraftFile) {
    out += "\n";
    return;
  }
  out += "  Description: " + PrintableText(info.Description) + "\n";
  const std::string_view era = TilesetName(info.Tileset);
  out += "  Era:         " + std::string(era.empty() ? "unknown" : era) + "\n";
  out += "  Dimensions:  " + IntToText(info.Dimension) + " x " + IntToText(info.Dimension) + "\n";
  // A damaged file gets its description, era and dimensions but no players or resources; those
  // lines are kept for the two valid verdicts.
  if (IsValidVerdict(result)) {
    for (std::size_t i = 0; i < info.Players.size(); ++i) {
      const auto& p = info.Players[i];
      // Players are stored from 0 and shown from 1, so index 0 prints as "Player 1".
      out += "  Player " + IntToText(static_cast<std::int32_t>(i) + 1) + ":    " +
             std::string(RaceName(p.Race)) + ", " + std::string(OwnerKindText(p.Owner)) + ", " +
             IntToText(p.Units) + " units, gold " + IntToText(p.Gold) + ", oil " +
             IntToText(p.Oil) + ", lumber " + IntToText(p.Lumber) + "\n";
    }
    out += "  Gold mines:  " + IntToText(info.GoldMines) + " holding " + IntToText(info.GoldTotal) + "\n";
    out += "  Oil patches: " + IntToText(info.OilPatches) + " holding " + IntToText(info.OilTotal) + "\n";
  }
  out += "\n";
}

}  // namespace tarvik::cli
