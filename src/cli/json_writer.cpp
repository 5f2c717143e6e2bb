/*
 * Builds JSON lines by appending text straight to the caller's string, with no document tree in
 * between. ObjectWriter supplies braces, commas and keys, while AppendJsonString and
 * AppendJsonBytes quote the values. Nested objects and arrays write into the same string as their
 * parent, so output order is simply call order, and an inner value must be finished before the
 * outer object gets its next member. Each function that writes a line closes its object by ending
 * a scope and then adds the line feed.
 */
#include "cli/json_writer.h"

#include "cli/utf8.h"
#include "cli/verdict_texts.h"
#include "core/info_text.h"
#include "core/text_helpers.h"
#include "core/windows1252.h"

namespace tarvik::cli {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendUnicodeEscape(unsigned codePoint, std::string& out) {
  out += "\\u00";
  out.push_back(kHex[(codePoint >> 4) & 15]);
  out.push_back(kHex[codePoint & 15]);
}

/// Writes the members of one object, separated by commas, in the order they are added.
class ObjectWriter {
 public:
  // The opening brace is written on construction and the closing one on destruction, so the
  // writer's scope decides where the object ends. The string must outlive the writer.
  explicit ObjectWriter(std::string& out) : out_(out) { out_.push_back('{'); }
  ~ObjectWriter() { out_.push_back('}'); }
  ObjectWriter(const ObjectWriter&) = delete;
  ObjectWriter& operator=(const ObjectWriter&) = delete;

  /// Starts a member and leaves the value to the caller.
  std::string& Key(std::string_view key) {
    // The comma goes before each member but the first, so no member needs to know whether another
    // follows.
    if (!first_) out_.push_back(',');
    first_ = false;
    AppendJsonString(key, out_);
    out_.push_back(':');
    return out_;
  }
  void Number(std::string_view key, std::int32_t value) { Key(key) += IntToText(value); }
  void Boolean(std::string_view key, bool value) { Key(key) += value ? "true" : "false"; }
  // Key runs while the arguments are evaluated, so the key and colon are in the string before
  // AppendJsonString adds the value.
  void String(std::string_view key, std::string_view utf8) { AppendJsonString(utf8, Key(key)); }
  void Null(std::string_view key) { Key(key) += "null"; }

 private:
  std::string& out_;
  bool first_ = true;
};

void AppendPlayer(std::size_t index, const TPlayerInfo& player, std::string& out) {
  ObjectWriter object(out);
  // Players are numbered from 1 in the output: index 0 gives "number":1.
  object.Number("number", static_cast<std::int32_t>(index) + 1);
  object.Number("race", player.Race);
  object.String("race_name", RaceName(player.Race));
  object.Number("owner", player.Owner);
  object.String("owner_name", OwnerKindText(player.Owner));
  object.Number("units", player.Units);
  object.Number("gold", player.Gold);
  object.Number("oil", player.Oil);
  object.Number("lumber", player.Lumber);
}

// Writes a bare value, either null or an object, so the caller must have written the key first.
void AppendDamage(DamageReason damage, std::string& out) {
  if (damage == DamageReason::None) {
    out += "null";
    return;
  }
  ObjectWriter object(out);
  object.String("id", DamageReasonId(damage));
  object.String("text", DamageReasonText(damage));
}

void AppendRecord(const examine::Examination& e, ObjectWriter& object) {
  const TUserFileInfo& info = e.info;
  AppendDamage(info.Damage, object.Key("damage"));
  object.String("description", Windows1252ToUtf8(info.Description));
  const std::string_view era = TilesetName(info.Tileset);
  // The result is tested before it is dereferenced, since a file may have none. The name is given
  // only for a Warcraft verdict with a known tileset; the raw number follows in "tileset" either
  // way.
  if (e.result && IsWarcraftVerdict(*e.result) && !era.empty())
    object.String("era", era);
  else
    object.Null("era");
  object.Number("tileset", info.Tileset);
  object.Number("dimension", info.Dimension);
  object.Number("version", info.Version);
  object.Number("file_size", info.FileSize);
  object.Boolean("map_valid", info.MapValid);
  // This is the object's own string, not a separate one: the array is written in place and must be
  // closed with ']' before the next member is added.
  std::string& players = object.Key("players");
  players.push_back('[');
  for (std::size_t i = 0; i < info.Players.size(); ++i) {
    if (i > 0) players.push_back(',');
    AppendPlayer(i, info.Players[i], players);
  }
  players.push_back(']');
  object.Number("gold_mines", info.GoldMines);
  object.Number("gold_total", info.GoldTotal);
  object.Number("oil_patches", info.OilPatches);
  object.Number("oil_total", info.OilTotal);
}

/// "path", and "path_bytes" where the path is no UTF-8.
void AppendPath(const std::string& path, ObjectWriter& object) {
  // The "path" member is complete by the time AppendJsonBytes returns, so "path_bytes" can follow
  // as a member of its own.
  if (!AppendJsonBytes(path, object.Key("path"))) object.String("path_bytes", HexOfBytes(path));
}

}  // namespace

void AppendJsonString(std::string_view utf8, std::string& out) {
  out.push_back('"');
  for (std::size_t at = 0; at < utf8.size(); ++at) {
    const auto byte = static_cast<unsigned char>(utf8[at]);
    // Each case uses continue to go on with the next byte of the loop, skipping the checks below;
    // only default reaches them.
    switch (byte) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\b': out += "\\b"; continue;
      case '\f': out += "\\f"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      default: break;
    }
    if (byte < 0x20 || byte == 0x7F) {
      AppendUnicodeEscape(byte, out);
    } else if (byte == 0xC2 && at + 1 < utf8.size() &&
               static_cast<unsigned char>(utf8[at + 1]) <= 0x9F) {
      // C2 80..C2 9F encode the C1 controls U+0080..U+009F.
      AppendUnicodeEscape(static_cast<unsigned char>(utf8[++at]), out);
    } else {
      out.push_back(static_cast<char>(byte));
    }
  }
  out.push_back('"');
}

// The replaced text is still a valid JSON string; the return value only tells whether it stands
// for the exact bytes.
bool AppendJsonBytes(std::string_view bytes, std::string& out) {
  bool exact = true;
  AppendJsonString(Utf8OfBytes(bytes, exact), out);
  return exact;
}

void AppendJson(const examine::Examination& e, std::string& out) {
  {
    ObjectWriter object(out);
    object.String("type", "file");
    AppendPath(e.path, object);
    // A missing result is treated like a read error: "verdict" is null and "error" is a string,
    // empty if no reason was recorded. Otherwise "error" is null, which is how a reader tells the
    // two apart.
    if (e.readError || !e.result) {
      object.Null("verdict");
      AppendJsonBytes(e.readError.value_or(""), object.Key("error"));
    } else {
      object.String("verdict", ReadResultName(*e.result));
      object.Null("error");
    }
    if (e.openError) AppendJsonBytes(*e.openError, object.Key("open_error"));
    else object.Null("open_error");
    // The record is written for unreadable files too, so every line of type "file" has the same
    // keys apart from the optional "path_bytes".
    AppendRecord(e, object);
  }
  // The inner scope has ended by now, so the closing brace stands before the line feed.
  out.push_back('\n');
}

void AppendJsonSummary(const VerdictTally& tally, std::string& out) {
  {
    ObjectWriter object(out);
    object.String("type", "summary");
    object.Number("files", tally.Files());
    {
      // This scope closes the nested object before "read_errors" is added; otherwise that member
      // would land inside it.
      ObjectWriter verdicts(object.Key("verdicts"));
      for (const TReadResult verdict : kAllVerdicts)
        verdicts.Number(ReadResultName(verdict), tally.Count(verdict));
    }
    object.Number("read_errors", tally.ReadErrors());
  }
  out.push_back('\n');
}

void AppendJsonDuplicates(const examine::DuplicateGroup& group, const std::vector<examine::IdentifiedFile>& files,
                          std::string& out) {
  using examine::Sameness;
  // Indexed by the numeric value of Sameness, so the order here must follow the enumerators.
  constexpr const char* kNames[] = {"bytes", "map", "terrain"};
  const bool terrain = group.sameness == Sameness::Terrain;
  {
    ObjectWriter object(out);
    object.String("type", "duplicates");
    object.String("sameness", kNames[static_cast<int>(group.sameness)]);
    // The group holds indexes into files and must not be empty, as its first file supplies the
    // digest for the whole group.
    const MapIdentity& first = files[group.files.front()].identity;
    if (first.map && !terrain) object.String("map", tarvik::HexOf(*first.map));
    else object.Null("map");
    // Dereferenced without a test: files in a terrain group must carry a terrain digest, and a map
    // digest for the loop below.
    if (terrain) object.String("terrain", tarvik::HexOf(*first.terrain));
    std::string& list = object.Key("files");
    list.push_back('[');
    for (const std::size_t i : group.files) {
      // Compares indexes, not positions, so the commas come out right only if no file is listed
      // twice in the group.
      if (i != group.files.front()) list.push_back(',');
      // Destroyed at the end of each turn, which closes this file's object before the next comma.
      ObjectWriter file(list);
      AppendPath(files[i].path, file);
      // In a group of one terrain, each file's map says which of them are the same map.
      if (terrain) file.String("map", tarvik::HexOf(*files[i].identity.map));
      file.String("bytes", tarvik::HexOf(files[i].identity.bytes));
    }
    list.push_back(']');
  }
  out.push_back('\n');
}

// "files" and "unreadable" come from the tally, while the two group counts come from groups, so
// files that matched nothing count in the first only.
void AppendJsonDuplicatesSummary(const VerdictTally& tally, const std::vector<examine::DuplicateGroup>& groups,
                                 std::string& out) {
  {
    ObjectWriter object(out);
    object.String("type", "summary");
    object.Number("files", tally.Files());
    object.Number("groups", static_cast<std::int32_t>(groups.size()));
    object.Number("grouped_files", static_cast<std::int32_t>(examine::GroupedFiles(groups)));
    object.Number("unreadable", tally.Unreadable());
  }
  out.push_back('\n');
}

}  // namespace tarvik::cli
