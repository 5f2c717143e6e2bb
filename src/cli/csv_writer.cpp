/*
 * Writes the header and the rows of the CSV output, appending to a string the caller owns. A
 * RowWriter puts the commas between fields and ends the row when it is destroyed. AppendCsvHeader
 * and AppendCsvRow are bound only by position: a column added, dropped or moved in one needs the
 * same change in the other.
 */
#include "cli/csv_writer.h"

#include "cli/utf8.h"
#include "cli/verdict_texts.h"
#include "core/info_text.h"
#include "core/text_helpers.h"
#include "core/windows1252.h"

namespace tarvik::cli {
namespace {

constexpr std::string_view kRowEnd = "\r\n";
constexpr std::string_view kPlayerFields[] = {"race", "race_name", "owner", "owner_name",
                                              "units", "gold", "oil", "lumber"};

/// The fields of one row, separated by commas.
class RowWriter {
 public:
  explicit RowWriter(std::string& out) : out_(out) {}
  // The row ends when the writer goes out of scope, so two writers on the same string must not be
  // alive together.
  ~RowWriter() { out_ += kRowEnd; }
  RowWriter(const RowWriter&) = delete;
  RowWriter& operator=(const RowWriter&) = delete;

  /// Texts are always quoted: a spreadsheet told to take quoted fields as text keeps a
  /// description such as "+3" or "1/2" as it is, and an empty text differs from a null.
  void Text(std::string_view text) {
    Next();
    AppendQuotedCsvField(text, out_);
  }
  void Number(std::int32_t value) {
    Next();
    out_ += IntToText(value);
  }
  void Boolean(bool value) {
    Next();
    out_ += value ? "true" : "false";
  }
  // Nothing between the commas stands for null, while Text with an empty string writes two quotes.
  void Empty() { Next(); }

 private:
  void Next() {
    if (!first_) out_.push_back(',');
    first_ = false;
  }

  std::string& out_;
  bool first_ = true;
};

// Drops the flag that tells whether the conversion was exact, for texts that have no column for
// their bytes in hex.
std::string Utf8Of(std::string_view bytes) {
  bool exact = true;
  return Utf8OfBytes(bytes, exact);
}

}  // namespace

void AppendQuotedCsvField(std::string_view text, std::string& out) {
  out.push_back('"');
  for (const char c : text) {
    // A quote inside the text is written twice: a"b becomes "a""b".
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

void AppendCsvHeader(std::string& out) {
  RowWriter row(out);
  for (const std::string_view field :
       {"path", "path_bytes", "verdict", "error", "open_error", "damage_id", "damage_text", "description", "era",
        "tileset", "dimension", "version", "file_size", "map_valid"})
    row.Text(field);
  // Eight players with eight fields each give 64 columns, between 14 before them and 4 after: 82
  // in all. The order of kPlayerFields must match the calls in the player loop of AppendCsvRow.
  for (int player = 1; player <= 8; ++player)
    for (const std::string_view field : kPlayerFields) row.Text("p" + IntToText(player) + "_" + std::string(field));
  for (const std::string_view field : {"gold_mines", "gold_total", "oil_patches", "oil_total"}) row.Text(field);
}

void AppendCsvRow(const examine::Examination& e, std::string& out) {
  const TUserFileInfo& info = e.info;
  RowWriter row(out);
  bool exactPath = true;
  row.Text(Utf8OfBytes(e.path, exactPath));
  if (exactPath) row.Empty();
  else row.Text(HexOfBytes(e.path));
  // Each branch fills exactly two columns, verdict and error, so the later fields stay under their
  // headings; a row has one or the other.
  if (e.readError || !e.result) {
    row.Empty();
    row.Text(Utf8Of(e.readError.value_or("")));
  } else {
    row.Text(ReadResultName(*e.result));
    row.Empty();
  }
  if (e.openError) row.Text(Utf8Of(*e.openError));
  else row.Empty();
  if (info.Damage == DamageReason::None) {
    row.Empty();
    row.Empty();
  } else {
    row.Text(DamageReasonId(info.Damage));
    row.Text(DamageReasonText(info.Damage));
  }
  row.Text(Windows1252ToUtf8(info.Description));
  const std::string_view era = TilesetName(info.Tileset);
  // The name needs both a Warcraft verdict and a known tileset; the number in the next column is
  // written in any case.
  if (e.result && IsWarcraftVerdict(*e.result) && !era.empty()) row.Text(era);
  else row.Empty();
  row.Number(info.Tileset);
  row.Number(info.Dimension);
  row.Number(info.Version);
  row.Number(info.FileSize);
  row.Boolean(info.MapValid);
  for (const TPlayerInfo& player : info.Players) {
    row.Number(player.Race);
    row.Text(RaceName(player.Race));
    row.Number(player.Owner);
    row.Text(OwnerKindText(player.Owner));
    row.Number(player.Units);
    row.Number(player.Gold);
    row.Number(player.Oil);
    row.Number(player.Lumber);
  }
  row.Number(info.GoldMines);
  row.Number(info.GoldTotal);
  row.Number(info.OilPatches);
  row.Number(info.OilTotal);
}

}  // namespace tarvik::cli
