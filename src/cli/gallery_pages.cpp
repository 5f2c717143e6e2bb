/*
 * Builds the gallery's HTML in memory: the index with a row for each map, and a page for a single
 * map, both returned as strings for the caller to write. Small helpers turn a map's record into
 * display text and give an empty string where the verdict makes a field meaningless; the index's
 * cells and the map page's list share them, so both show the same words. The index first has the
 * maps marked with their groups, then pairs marks and maps by position. A map's page depends on
 * its own record alone, so it can be made before the groups are known.
 */
#include "cli/gallery_pages.h"

#include <cstdio>
#include <map>
#include <set>

#include "cli/html_text.h"
#include "cli/verdict_texts.h"
#include "core/damage_reason.h"
#include "core/info_text.h"
#include "core/windows1252.h"
#include "examine/duplicate_groups.h"

namespace tarvik::cli {
namespace {

// Leaves <head> open, so each page adds its title and links and closes it. The empty data: icon
// keeps browsers from asking for a favicon file.
constexpr char kPageStart[] =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<link rel=\"icon\" href=\"data:,\">\n";

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// Rows that gallery.js shows at first (its kPage).
constexpr std::size_t kFirstPage = 500;

// False after a read error, when there is no result; a true answer therefore also means that
// map.result holds a value.
bool IsWarcraft(const GalleryMap& map) { return map.result && IsWarcraftVerdict(*map.result); }
bool IsValid(const GalleryMap& map) { return map.result && IsValidVerdict(*map.result); }
// An empty optional equals neither value, so a read error needs no check of its own here.
bool IsSavegame(const GalleryMap& map) {
  return map.result == TReadResult::ValidSavegame || map.result == TReadResult::CorruptedSavegame;
}

// Only the two corrupted verdicts carry the damage reason, in brackets after the verdict's text.
std::string Verdict(const GalleryMap& map) {
  if (!map.result) return "read error";
  std::string text(VerdictText(*map.result));
  if (map.result == TReadResult::CorruptedScenario || map.result == TReadResult::CorruptedSavegame)
    text += " (" + std::string(DamageReasonText(map.info.Damage)) + ")";
  return text;
}

std::string Era(const GalleryMap& map) {
  return IsWarcraft(map) ? std::string(TilesetName(map.info.Tileset)) : std::string();
}

// Version 0 counts as unknown and shows nothing. In savegames, corrupted ones included, 1 and 2
// become words and other numbers stay as they are.
std::string Version(const GalleryMap& map) {
  const int version = map.info.Version;
  if (!IsWarcraft(map) || version == 0) return "";
  if (IsSavegame(map)) return version == 1 ? "retail" : version == 2 ? "demo" : std::to_string(version);
  return std::to_string(version);
}

// Owner kinds 0, 1, 2, 4 and 5 count as players; 3 and those above 5 do not.
bool Plays(TOwnerKind owner) { return owner <= 2 || owner == 4 || owner == 5; }

// People are a subset of players: kind 5, counted as a person, also passes Plays.
struct PlayerCount {
  int players = 0, people = 0;
};
// Stays at zero for a map that is not valid, which gives the index's Players column a number to
// sort by even where its text is empty.
PlayerCount CountPlayers(const GalleryMap& map) {
  PlayerCount count;
  if (!IsValid(map)) return count;
  for (const TPlayerInfo& player : map.info.Players) {
    if (Plays(player.Owner)) ++count.players;
    if (player.Owner == 5) ++count.people;
  }
  return count;
}

// Owners 5, 4, 4 and 3 give "3 (1 person)": the slot of kind 3 is left out, and one of the others
// is of kind 5.
std::string PlayersText(const GalleryMap& map) {
  if (!IsValid(map)) return "";
  const PlayerCount count = CountPlayers(map);
  return std::to_string(count.players) + " (" + std::to_string(count.people) +
         (count.people == 1 ? " person)" : " people)");
}

// One dimension serves both sides, as 128 gives "128 × 128"; 0 means that no size is known.
std::string SizeText(const GalleryMap& map) {
  if (!IsWarcraft(map) || map.info.Dimension == 0) return "";
  const std::string side = std::to_string(map.info.Dimension);
  return side + " \xC3\x97 " + side;  // ×
}

// The record keeps Windows-1252 bytes, while the pages declare UTF-8.
std::string Description(const GalleryMap& map) { return Windows1252ToUtf8(map.info.Description); }

/// <td> with a sort value, the label the grid and a phone show before its text.
void AppendCell(std::string& out, const char* label, const std::string& text, const std::string& sortValue) {
  // The label goes in unescaped, so pass only literals without HTML's special characters; text and
  // sort value are escaped below.
  out += "<td data-label=\"";
  out += label;
  out += "\" data-v=\"";
  AppendHtmlText(sortValue, out);
  out += "\">";
  AppendHtmlText(text, out);
  out += "</td>";
}

// The position is the map's index among all maps, counted from 0: row 499 starts visible, row 500
// hidden. The name is escaped once here and then joined in as it is; escaping it again would show
// the entities.
void AppendIndexRow(const GalleryMap& map, std::size_t position, const GroupMark& mark, std::string& out) {
  const std::string name = HtmlText(FileNameOf(map.path));
  const std::string page = "maps/" + map.stem + ".html";
  // Rows past gallery.js's first page start hidden, so that loading lays out only that
  // page; without the script, the style in <noscript> shows them all.
  out += "<tr data-i=\"" + std::to_string(position) + (position >= kFirstPage ? "\" hidden>" : "\">") +
         "<td class=\"pic\">";
  // The name beside it links to the same page, so tabindex -1 spares keyboard users a second stop.
  // Lazy loading puts off pictures far from the visible part of a long table.
  if (map.pictures)
    out += "<a href=\"" + page + "\" tabindex=\"-1\"><img class=\"strip\" src=\"maps/" + map.stem +
           ".png\" alt=\"Minimap of " + name +
           "\" width=\"128\" height=\"128\" loading=\"lazy\" decoding=\"async\"></a>";
  else
    out += "<span class=\"nopic\">no picture</span>";
  out += "</td><th scope=\"row\" class=\"name\" data-v=\"" + name + "\"><a href=\"" + page + "\" title=\"";
  AppendHtmlText(map.path, out);
  out += "\">" + name + "</a></th>";
  AppendCell(out, "Verdict", Verdict(map), Verdict(map));
  AppendCell(out, "Description", Description(map), Description(map));
  AppendCell(out, "Era", Era(map), Era(map));
  // Size and Players sort by a bare number, as their columns' type "number" in IndexHtml declares;
  // the shown text would not do, being "128 × 128" or empty.
  AppendCell(out, "Size", SizeText(map), std::to_string(IsWarcraft(map) ? map.info.Dimension : 0));
  AppendCell(out, "Players", PlayersText(map), std::to_string(CountPlayers(map).players));
  AppendCell(out, "Version", Version(map), Version(map));
  AppendCell(out, "Group", mark.text, mark.sortKey);
  out += "</tr>\n";
}

}  // namespace

// Gives one mark for each map, at the same index. Duplicate groups are added before variant sets,
// so a map in both reads "same map, group 2; variants, set 1" with the key "a000002b000001".
std::vector<GroupMark> MarkGroups(const std::vector<GalleryMap>& maps) {
  std::vector<GroupMark> marks(maps.size());
  std::vector<examine::IdentifiedFile> identified;
  // Translates an index in `identified` back to one in `maps`, since maps without a full identity
  // are skipped. With identities at 0, 2 and 5, file 1 of a group is maps[2]. Both vectors must
  // grow together.
  std::vector<std::size_t> mapOf;
  for (std::size_t i = 0; i < maps.size(); ++i) {
    if (!maps[i].identity || !IsWarcraft(maps[i])) continue;
    identified.push_back({maps[i].path, *maps[i].identity});
    mapOf.push_back(i);
  }
  auto add = [&marks](std::size_t i, const std::string& text, const std::string& key) {
    GroupMark& mark = marks[i];
    mark.text += (mark.text.empty() ? "" : "; ") + text;
    mark.sortKey += key;
  };
  const std::vector<examine::DuplicateGroup> groups = examine::FindDuplicates(identified);
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const bool sameMap = groups[g].sameness == examine::DuplicateGroup::Sameness::Map;
    char key[32];
    // Zero padding makes text order follow number order: "a000002" comes before "a000010", where
    // "a2" would come after "a10".
    std::snprintf(key, sizeof key, "a%06zu", g + 1);
    for (const std::size_t file : groups[g].files)
      add(mapOf[file], std::string(sameMap ? "same map, group " : "same bytes, group ") + std::to_string(g + 1), key);
  }

  // Variants: scenarios of one terrain whose maps are not all the same.
  std::map<Sha256::Digest, std::vector<std::size_t>> byTerrain;
  // byTerrain iterates in digest order, so the order of first appearance, which numbers the sets,
  // is kept separately.
  std::vector<Sha256::Digest> terrainOrder;
  for (std::size_t i = 0; i < maps.size(); ++i) {
    const auto& identity = maps[i].identity;
    if (!identity || !identity->terrain || !identity->map || !IsWarcraft(maps[i])) continue;
    auto& members = byTerrain[*identity->terrain];
    // Empty means that the lookup has just created the entry, so each terrain is listed once.
    if (members.empty()) terrainOrder.push_back(*identity->terrain);
    members.push_back(i);
  }
  int set = 0;
  for (const Sha256::Digest& terrain : terrainOrder) {
    const std::vector<std::size_t>& members = byTerrain[terrain];
    std::set<Sha256::Digest> distinctMaps;
    for (const std::size_t i : members) distinctMaps.insert(*maps[i].identity->map);
    // Maps X, X and Y on one terrain make a set of all three; X and X alone do not, being one map
    // twice. Counting only after this check leaves no gaps in the numbers.
    if (distinctMaps.size() < 2) continue;
    ++set;
    char key[32];
    std::snprintf(key, sizeof key, "b%06d", set);
    for (const std::size_t i : members) add(i, "variants, set " + std::to_string(set), key);
  }
  // "z" sorts after every key starting with "a" or "b", so maps without a group come last in
  // ascending order.
  for (GroupMark& mark : marks)
    if (mark.sortKey.empty()) mark.sortKey = "z";
  return marks;
}

std::string IndexHtml(const std::vector<GalleryMap>& maps) {
  const std::vector<GroupMark> marks = MarkGroups(maps);
  const std::string total = std::to_string(maps.size());
  std::string out = kPageStart;
  // A rough guess of the bytes a row takes; a wrong one costs only memory or a reallocation.
  out.reserve(maps.size() * 1200 + 4096);
  out += "<title>Map gallery (" + total + (maps.size() == 1 ? " map" : " maps") +
         ")</title>\n<link rel=\"stylesheet\" href=\"gallery.css\">\n<script src=\"gallery.js\" defer></script>\n"
         "<noscript><style>#maps tbody tr[hidden] { display: table-row; }</style></noscript>\n"
         "</head>\n<body>\n<header>\n<h1>Map gallery</h1>\n"
         "<div class=\"controls\">\n"
         "<label for=\"filter\">Filter</label>\n"
         "<input id=\"filter\" type=\"search\" autocomplete=\"off\" spellcheck=\"false\" "
         "placeholder=\"name, era, description\" aria-describedby=\"count\" aria-controls=\"maps\">\n"
         "<div class=\"view\" role=\"group\" aria-label=\"View\">"
         "<button type=\"button\" id=\"view-table\" aria-pressed=\"true\">Table</button>"
         "<button type=\"button\" id=\"view-grid\" aria-pressed=\"false\">Grid</button></div>\n"
         "<p id=\"count\" role=\"status\" aria-live=\"polite\">" + total + " of " + total +
         (maps.size() == 1 ? " map" : " maps") + "</p>\n</div>\n</header>\n<main>\n"
         "<table id=\"maps\" class=\"table-view\">\n"
         "<caption class=\"hidden-text\">Maps. Column buttons sort; the filter hides rows.</caption>\n"
         "<thead><tr><th scope=\"col\" class=\"pic\">Minimap</th>";
  // Must keep the order of the cells that AppendIndexRow writes after the picture. Version is text
  // because a savegame's can be a word.
  const std::pair<const char*, const char*> columns[] = {
      {"Name", "text"}, {"Verdict", "text"}, {"Description", "text"}, {"Era", "text"},
      {"Size", "number"}, {"Players", "number"}, {"Version", "text"}, {"Group", "text"}};
  for (const auto& [label, type] : columns)
    out += std::string("<th scope=\"col\" aria-sort=\"none\" data-type=\"") + type +
           "\"><button type=\"button\">" + label + "</button></th>";
  out += "</tr></thead>\n<tbody>\n";
  for (std::size_t i = 0; i < maps.size(); ++i) AppendIndexRow(maps[i], i, marks[i], out);
  out += "</tbody>\n</table>\n<p id=\"none\" hidden>No map matches the filter.</p>\n"
         "<p><button type=\"button\" id=\"more\" hidden>Show more</button></p>\n</main>\n</body>\n</html>\n";
  return out;
}

// The page lies in maps/, hence "../" for the style and index, while the picture beside it is
// named by its stem alone.
std::string MapPageHtml(const GalleryMap& map) {
  const std::string name = HtmlText(FileNameOf(map.path));
  std::string out = kPageStart;
  out += "<title>" + name + " \xE2\x80\x94 map gallery</title>\n<link rel=\"stylesheet\" href=\"../gallery.css\">\n"
         "</head>\n<body class=\"map-page\">\n<header>\n<p><a href=\"../index.html\">\xE2\x86\x90 All maps</a></p>\n"
         "<h1>" + name + "</h1>\n</header>\n<main>\n<dl class=\"record\">\n";
  // Skips empty values, so callers need not test whether a field applies to this map.
  auto item = [&out](const char* term, const std::string& value) {
    if (value.empty()) return;
    out += std::string("<dt>") + term + "</dt><dd>";
    AppendHtmlText(value, out);
    out += "</dd>\n";
  };
  item("Path", map.path);
  item("Verdict", Verdict(map));
  if (!map.error.empty()) item("Error", map.error);
  item("Description", Description(map));
  item("Era", Era(map));
  item("Size", SizeText(map));
  item("Players", PlayersText(map));
  item("Version", Version(map));
  if (IsWarcraft(map)) item("File size", std::to_string(map.info.FileSize) + " bytes");
  if (IsValid(map)) {
    item("Gold mines", std::to_string(map.info.GoldMines) + " holding " + std::to_string(map.info.GoldTotal));
    item("Oil patches", std::to_string(map.info.OilPatches) + " holding " + std::to_string(map.info.OilTotal));
  }
  out += "</dl>\n";
  if (map.pictures) {
    out += "<section class=\"pictures\" aria-label=\"Pictures\">\n";
    // All three figures load the same strip file; the class beside "strip" tells the style which
    // part to show, so these names must match those in gallery.css.
    const std::pair<const char*, const char*> pictures[] = {
        {"combined", "Units over terrain"}, {"terrain", "Terrain"}, {"units", "Units"}};
    for (const auto& [kind, caption] : pictures)
      out += std::string("<figure><img class=\"strip ") + kind + "\" src=\"" + map.stem + ".png\" alt=\"" + caption + " of " +
             name + "\" width=\"256\" height=\"256\"><figcaption>" + caption + "</figcaption></figure>\n";
    out += "</section>\n";
  }
  if (IsValid(map)) {
    out += "<table class=\"players\">\n<caption>Players</caption>\n<thead><tr><th scope=\"col\">Player</th>"
           "<th scope=\"col\">Race</th><th scope=\"col\">Owner</th><th scope=\"col\">Units</th>"
           "<th scope=\"col\">Gold</th><th scope=\"col\">Lumber</th><th scope=\"col\">Oil</th></tr></thead>\n<tbody>\n";
    // Lists every slot, also those that CountPlayers leaves out. The number shown starts at 1,
    // while the colour is looked up by the slot counted from 0.
    for (std::size_t slot = 0; slot < map.info.Players.size(); ++slot) {
      const TPlayerInfo& player = map.info.Players[slot];
      out += "<tr><th scope=\"row\">" + std::to_string(slot + 1) + " " +
             std::string(PlayerColourName(static_cast<int>(slot))) + "</th><td>" + std::string(RaceName(player.Race)) +
             "</td><td>" + std::string(OwnerKindText(player.Owner)) + "</td><td>" + std::to_string(player.Units) +
             "</td><td>" + std::to_string(player.Gold) + "</td><td>" + std::to_string(player.Lumber) + "</td><td>" +
             std::to_string(player.Oil) + "</td></tr>\n";
    }
    out += "</tbody>\n</table>\n";
  }
  out += "</main>\n</body>\n</html>\n";
  return out;
}

}  // namespace tarvik::cli
