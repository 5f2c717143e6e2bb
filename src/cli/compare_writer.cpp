/*
 * Turns a MapComparison into text or into one line of JSON, and runs the compare command around
 * both. RunComparison checks the options, has the two files compared, writes the answer to
 * standard output and then settles the exit status. The JSON is built in place in a single string:
 * a Members object writes its opening brace when made and its closing brace when destroyed, so C++
 * scopes give the nesting. Key hands back that same string for the value, so an inner object must
 * be destroyed before the outer one takes its next key.
 */
#include "cli/compare_writer.h"

#include <cstdio>

#include "cli/examine_files.h"
#include "cli/json_writer.h"
#include "cli/summary_writer.h"
#include "cli/terminal.h"
#include "core/info_text.h"
#include "core/text_helpers.h"
#include "core/unit_types.h"
#include "core/user_file_info.h"
#include "core/windows1252.h"
#include "examine/comparison_text.h"
#include "platform/file_system.h"
#include "png/png_export.h"

namespace tarvik::cli {
namespace {

using examine::ComparedFile;
using examine::MapComparison;
using examine::MapDifferences;
using examine::MapUnit;
using examine::PlayerSettings;
using examine::UnitChange;

constexpr std::int32_t kResourceUnit = 2500;  ///< gold or oil a unit of a record's amount

// --- JSON --------------------------------------------------------------------------------

constexpr char kHex[] = "0123456789abcdef";

/// "key": and the value's text, after a comma unless first.
class Members {
 public:
  explicit Members(std::string& out) : out_(out) { out_ += '{'; }
  ~Members() { out_ += '}'; }
  Members(const Members&) = delete;
  Members& operator=(const Members&) = delete;
  // The caller must append exactly one JSON value to the returned string before the next key; the
  // comma is written by the following call, not after the value.
  std::string& Key(std::string_view key) {
    if (!first_) out_ += ',';
    first_ = false;
    AppendJsonString(key, out_);
    out_ += ':';
    return out_;
  }
  void Number(std::string_view key, std::int64_t value) { Key(key) += std::to_string(value); }
  // Key runs while the arguments are evaluated, so the key is in the output before
  // AppendJsonString adds the value.
  void String(std::string_view key, std::string_view utf8) { AppendJsonString(utf8, Key(key)); }
  void Boolean(std::string_view key, bool value) { Key(key) += value ? "true" : "false"; }
  void Null(std::string_view key) { Key(key) += "null"; }
  // An absent value is written as null instead of leaving the key out, so readers find the same
  // keys in each object.
  template <typename Value>
  void Optional(std::string_view key, const std::optional<Value>& value) {
    if (value) Number(key, *value);
    else Null(key);
  }

 private:
  std::string& out_;
  bool first_ = true;
};

void AppendPath(const std::string& path, Members& object) {
  // A true result ends the matter; on false the path's exact bytes follow as hex in path_bytes, so
  // the file can still be told.
  if (AppendJsonBytes(path, object.Key("path"))) return;
  std::string hex;
  for (const char c : path) {
    // The cast comes first because char may be signed: byte 0xE9 could otherwise be negative and
    // index before the table. Cast, it gives 14 and 9, written as "e9".
    hex += kHex[static_cast<unsigned char>(c) >> 4];
    hex += kHex[static_cast<unsigned char>(c) & 15];
  }
  object.String("path_bytes", hex);
}

void AppendFileJson(const ComparedFile& file, std::string& out) {
  Members object(out);
  AppendPath(file.path, object);
  if (file.verdict) object.String("verdict", ReadResultName(*file.verdict));
  else object.Null("verdict");
  if (file.damage != DamageReason::None) object.String("damage", DamageReasonId(file.damage));
  else object.Null("damage");
  object.Number("size", file.size);
  // The result is not used: unlike a path, an error text gets no second member with its bytes in
  // hex.
  if (file.problem) AppendJsonBytes(*file.problem, object.Key("error"));
  else object.Null("error");
}

void AppendUnitJson(const MapUnit& unit, std::string& out) {
  Members object(out);
  object.Number("type", unit.type);
  object.String("type_name", UnitTypeName(unit.type));
  object.Number("owner", unit.owner);
  object.Number("x", unit.x);
  object.Number("y", unit.y);
  object.Number("amount", unit.amount);
  // The product is taken in 64 bits, wider than the amount itself needs: an amount of 4 gives
  // 10000. Units that hold no resource get null, not 0.
  if (HoldsResource(unit.type)) object.Number("holds", std::int64_t{unit.amount} * kResourceUnit);
  else object.Null("holds");
}

// The append function must write one whole value for the item it is given; the commas and brackets
// come from here. An empty vector gives [].
template <typename Item, typename Append>
void AppendArray(const std::vector<Item>& items, Append append, std::string& out) {
  out += '[';
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    append(items[i], out);
  }
  out += ']';
}

void AppendChangeJson(const UnitChange& change, std::string& out) {
  Members object(out);
  AppendUnitJson(change.before, object.Key("before"));
  AppendUnitJson(change.after, object.Key("after"));
}

void AppendSettingsJson(const PlayerSettings& player, std::string& out) {
  Members object(out);
  object.Optional("race", player.race);
  if (player.race) object.String("race_name", RaceName(*player.race));
  else object.Null("race_name");
  object.Optional("owner", player.owner);
  if (player.owner) object.String("owner_name", OwnerKindText(*player.owner));
  else object.Null("owner_name");
  object.Optional("gold", player.gold);
  object.Optional("lumber", player.lumber);
  object.Optional("oil", player.oil);
  object.Optional("ai", player.ai);
  if (player.ai) object.String("ai_name", AiName(*player.ai));
  else object.Null("ai_name");
}

void AppendDifferencesJson(const MapDifferences& d, std::string& out) {
  const auto& [a, b] = d.facts;
  Members object(out);
  // Writes null for a fact that is the same in both files, otherwise an object with before and
  // after. The append function is called with 0 and then 1, the index into d.facts, and must write
  // one whole value each time.
  const auto pair = [&object](std::string_view key, bool differs, auto append) {
    if (!differs) return object.Null(key);
    Members change(object.Key(key));
    append(0, change.Key("before"));
    append(1, change.Key("after"));
  };
  pair("dimensions", d.dimensions, [&d](int i, std::string& text) {
    Members size(text);
    size.Number("width", d.facts[i].width);
    size.Number("height", d.facts[i].height);
  });
  pair("era", d.era, [&d](int i, std::string& text) {
    Members era(text);
    era.Number("tileset", d.facts[i].tileset);
    // TilesetName takes one byte, so a larger number must not reach it: 257 would be cut to 1 and
    // get another tileset's name. Such a number is still written as it is, with a null name.
    const std::string_view name = d.facts[i].tileset < 256 ? TilesetName(static_cast<std::uint8_t>(d.facts[i].tileset)) : "";
    if (name.empty()) era.Null("name");
    else era.String("name", name);
  });
  pair("description", d.description,
       [&d](int i, std::string& text) { AppendJsonString(Windows1252ToUtf8(d.facts[i].description), text); });
  // The reference is the output string itself, with the key already in it, so the array must be
  // the next thing written.
  std::string& players = object.Key("players");
  AppendArray(d.players, [&](int slot, std::string& text) {
    Members player(text);
    // d.players holds slots counted from 0, which index the players of both facts; the number
    // shown counts from 1, so slot 0 is player 1.
    player.Number("number", slot + 1);
    AppendSettingsJson(a.players[slot], player.Key("before"));
    AppendSettingsJson(b.players[slot], player.Key("after"));
  }, players);
  {
    // The enclosing block destroys this object before units_added is written. Without it the
    // closing brace would come at the end of the function, and the later keys would land inside
    // terrain.
    Members terrain(object.Key("terrain"));
    terrain.Optional("cells_changed", d.cellsChanged);
    if (!d.cellBox) {
      terrain.Null("box");
    } else {
      Members box(terrain.Key("box"));
      box.Number("left", d.cellBox->left);
      box.Number("top", d.cellBox->top);
      box.Number("right", d.cellBox->right);
      box.Number("bottom", d.cellBox->bottom);
    }
  }
  AppendArray(d.unitsAdded, AppendUnitJson, object.Key("units_added"));
  AppendArray(d.unitsRemoved, AppendUnitJson, object.Key("units_removed"));
  AppendArray(d.unitsMoved, AppendChangeJson, object.Key("units_moved"));
  AppendArray(d.resourcesChanged, AppendChangeJson, object.Key("resources_changed"));
  object.Boolean("unit_order", d.unitOrder);
}

std::string_view SamenessName(MapComparison::Sameness sameness) {
  // There is no default case, so a compiler that checks switches can point out an enumerator
  // without a name; the empty return serves values outside the four.
  switch (sameness) {
    case MapComparison::Sameness::SameBytes: return "bytes";
    case MapComparison::Sameness::SameMap: return "map";
    case MapComparison::Sameness::Different: return "different";
    case MapComparison::Sameness::Unreadable: return "unreadable";
  }
  return "";
}


}  // namespace

void AppendComparisonText(const MapComparison& c, std::string& out) {
  // The described file texts run parallel to c.files and share the index below. Both labels are
  // padded to eight characters, the same width as the indent of the line under each path.
  const examine::ComparisonText text = examine::DescribeComparison(c);
  for (std::size_t i = 0; i < c.files.size(); ++i)
    out += (i == 0 ? "First:  " : "Second: ") + PrintablePath(c.files[i].path) + "\n        " +
           PrintablePath(text.files[i]) + "\n";
  out += text.sameness + "\n";
  for (const std::string& line : text.differences) out += "  " + line + "\n";
}

void AppendComparisonJson(const MapComparison& c, std::string& out) {
  {
    // The block ends the object before the line break is added, so the closing brace stays on the
    // same line.
    Members object(out);
    object.String("type", "comparison");
    object.String("sameness", SamenessName(c.sameness));
    object.Boolean("same", c.NothingDiffers());
    // AppendArray takes a vector, so the files are copied into one for the call.
    AppendArray(std::vector<ComparedFile>(c.files.begin(), c.files.end()), AppendFileJson, object.Key("files"));
    // When both files could be read, the presence of c.map tells the two ways apart; a comparison
    // by bytes therefore has null differences as well.
    if (c.sameness == MapComparison::Sameness::Unreadable) object.Null("compared_as");
    else object.String("compared_as", c.map ? "map" : "bytes");
    object.Optional("first_difference", c.firstDifference);
    if (c.map) AppendDifferencesJson(*c.map, object.Key("differences"));
    else object.Null("differences");
  }
  out += '\n';
}

int RunComparison(const Options& options) {
  // Both refusals come before a file is opened, and they return the same status as a failed read,
  // so a wrong command line is not taken for "different".
  const auto refuse = [](const std::string& why) {
    Write("tarvik-info: " + why + "\n" + UsageText(), stderr);
    return kCompareTrouble;
  };
  if (options.files.size() != 2) return refuse("--compare needs two files");
  if (options.recursive) return refuse("--compare and --recursive cannot be combined");

  const examine::MapComparison comparison =
      examine::CompareFiles(options.files[0], options.files[1], CommandLineFileSystem(),
                            options.pngDirectory ? examine::DifferencePicture::Yes : examine::DifferencePicture::No);
  std::string out;
  if (options.json) AppendComparisonJson(comparison, out);
  else AppendComparisonText(comparison, out);
  Write(out, stdout);
  // Flushed before the messages below, so that the answer comes first when standard output and
  // standard error go to the same place.
  std::fflush(stdout);

  // Each file with a problem gets its own line, so two unreadable files are both named. Returning
  // here also skips the picture.
  if (comparison.sameness == MapComparison::Sameness::Unreadable) {
    for (const ComparedFile& file : comparison.files)
      if (file.problem)
        Write("tarvik-info: " + PrintablePath(file.path) + ": " + PrintablePath(*file.problem) + "\n", stderr);
    return kCompareTrouble;
  }
  int status = comparison.NothingDiffers() ? kCompareSame : kCompareDifferent;
  // Here pngDirectory is the path of the one picture file. A picture that was asked for but not
  // written replaces the status with 2, even when nothing differs, so 0 or 1 also means that the
  // picture was written.
  if (options.pngDirectory) {
    if (!comparison.picture) {
      Write("tarvik-info: no picture written: the files are not both scenario maps\n", stderr);
      status = kCompareTrouble;
    } else if (!png::WritePng(*comparison.picture, *options.pngDirectory)) {
      Write("tarvik-info: cannot write " + PrintablePath(*options.pngDirectory) + "\n", stderr);
      status = kCompareTrouble;
    }
  }
  return status;
}

}  // namespace tarvik::cli
