/*
 * Stores the gallery's list of maps as text and reads it back: a header line with the version,
 * then one line of tab-separated fields for each map. ManifestText writes the fields through
 * FieldWriter, and ParseManifest takes them in the same order through FieldReader; the fields
 * carry no names, so the order is the format. The reader notes a failure and goes on, and the line
 * is judged once at its end. FilesOfMap derives a map's file names from its stem and the kind of
 * its pictures.
 */
#include "cli/gallery_manifest.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace tarvik::cli {
namespace {

constexpr char kHeader[] = "tarvik-gallery-manifest 2";
/// Version 1 kept each map's three pictures in three files.
constexpr char kHeaderBeforeStrips[] = "tarvik-gallery-manifest 1";
constexpr char kHex[] = "0123456789abcdef";

// In hex a path or description may hold tabs, line breaks or zero bytes without breaking the line
// apart: "Ab" becomes x4162.
void AppendHex(std::string_view bytes, std::string& out) {
  out.push_back('x');  // keeps an empty text a field
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    out.push_back(kHex[byte >> 4]);
    out.push_back(kHex[byte & 15]);
  }
}

// Takes lower-case digits only, the ones AppendHex writes; -1 marks any other character.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> FromHex(std::string_view field) {
  // The leading x and two digits a byte make a valid length odd: "x" alone is an empty text and
  // "x4162" is two bytes. The check also keeps field[at + 1] below inside the field.
  if (field.empty() || field[0] != 'x' || field.size() % 2 != 1) return std::nullopt;
  std::string out;
  for (std::size_t at = 1; at < field.size(); at += 2) {
    const int high = HexDigit(field[at]), low = HexDigit(field[at + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<char>(high * 16 + low));
  }
  return out;
}

std::optional<Sha256::Digest> DigestFromHex(std::string_view field) {
  const auto bytes = FromHex(field);
  // A digest is 32 bytes, so its field is 65 characters long with the x.
  if (!bytes || bytes->size() != 32) return std::nullopt;
  Sha256::Digest digest{};
  for (std::size_t i = 0; i < 32; ++i) digest[i] = static_cast<std::uint8_t>((*bytes)[i]);
  return digest;
}

// The view points into the digest, which must outlive it.
std::string_view DigestBytes(const Sha256::Digest& digest) {
  return {reinterpret_cast<const char*>(digest.data()), digest.size()};
}

/// Whether `stem` is a name the gallery gives (UniqueFileStem's letters, not leading with a
/// dot): never a path into another folder, nor a name that a zero byte would cut short to
/// another file's.
bool IsGalleryStem(std::string_view stem) {
  return !stem.empty() && stem[0] != '.' && std::all_of(stem.begin(), stem.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
  });
}

/// Reads the tab-separated fields of one line in order.
class FieldReader {
 public:
  // Keeps a view, so the line must stay unchanged while its fields are read.
  explicit FieldReader(std::string_view line) : line_(line) {}

  std::string_view Next() {
    // After the last field at_ is one past the line's size, which tells a used-up line from an
    // empty last field. In "a", tab, "b" the size is 3 and at_ goes 0, 2, 4, so a third call
    // fails; had the line ended at the tab, the second field would be empty but valid.
    if (at_ > line_.size()) {
      failed_ = true;
      return {};
    }
    const std::size_t end = std::min(line_.find('\t', at_), line_.size());
    const std::string_view field = line_.substr(at_, end - at_);
    at_ = end + 1;
    return field;
  }
  template <typename Number>
  Number NextNumber() {
    const std::string_view field = Next();
    Number value{};
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The number must fill the whole field and fit its type: "12x", an empty field, or 256 for a
    // std::uint8_t each mark the line as failed.
    if (error != std::errc() || end != field.data() + field.size()) failed_ = true;
    return value;
  }
  std::string NextText() {
    auto text = FromHex(Next());
    if (!text) failed_ = true;
    // A bad field yields an empty text so that parsing can go on; the caller must ask Failed
    // before using it.
    return text.value_or("");
  }
  std::optional<Sha256::Digest> NextDigest() {
    const std::string_view field = Next();
    // A dash is a digest that is absent, not an error. It cannot be mistaken for a text, since
    // those begin with x.
    if (field == "-") return std::nullopt;
    auto digest = DigestFromHex(field);
    if (!digest) failed_ = true;
    return digest;
  }
  /// An identity as FieldWriter::Identity writes it; `withSize` false for the first
  /// version, which kept no size.
  std::optional<MapIdentity> NextIdentity(bool withSize) {
    // The flag is read first but acted on last: the remaining fields must be consumed even for an
    // absent identity, or the fields after it would be read from the wrong place.
    const bool present = NextNumber<int>() == 1;
    MapIdentity identity;
    if (withSize) identity.size = NextNumber<std::size_t>();
    const auto bytes = NextDigest();
    identity.map = NextDigest();
    identity.terrain = NextDigest();
    if (!present || !bytes) return std::nullopt;
    identity.bytes = *bytes;
    return identity;
  }
  // Fields left over count as a failure too, so this gives a true answer only after the last
  // expected field has been taken.
  bool Failed() const { return failed_ || at_ <= line_.size(); }

 private:
  std::string_view line_;
  std::size_t at_ = 0;
  bool failed_ = false;
};

class FieldWriter {
 public:
  explicit FieldWriter(std::string& out) : out_(out) {}
  template <typename Value>
  void Number(Value value) {
    Separate();
    out_ += std::to_string(value);
  }
  void Text(std::string_view text) {
    Separate();
    AppendHex(text, out_);
  }
  void Digest(const std::optional<Sha256::Digest>& digest) {
    if (digest) Text(DigestBytes(*digest));
    else Separate(), out_.push_back('-');
  }
  // Writes five fields in either case, so the fields after it keep their place; an absent identity
  // is 0, 0 and three dashes.
  void Identity(const std::optional<MapIdentity>& identity) {
    Number(identity ? 1 : 0);
    Number(identity ? identity->size : 0);
    Digest(identity ? std::optional(identity->bytes) : std::nullopt);
    Digest(identity ? identity->map : std::nullopt);
    Digest(identity ? identity->terrain : std::nullopt);
  }

 private:
  void Separate() {
    if (!first_) out_.push_back('\t');
    first_ = false;
  }
  std::string& out_;
  bool first_ = true;
};

}  // namespace

std::string ManifestText(const std::vector<GalleryMap>& maps) {
  // The header also tells ParseManifest which kind of picture files the maps have, as no field
  // does. A map still marked PictureFiles::OneEach would be read back as Strip.
  std::string out = std::string(kHeader) + "\n";
  for (const GalleryMap& map : maps) {
    FieldWriter fields(out);
    fields.Text(map.path);
    fields.Number(map.size);
    fields.Number(map.modified);
    fields.Identity(map.quickKeys);
    fields.Identity(map.identity);
    fields.Text(map.stem);
    fields.Number(map.pictures ? 1 : 0);
    // Stands for a map without a result; ParseManifest leaves the result empty for a negative
    // number.
    fields.Number(map.result ? static_cast<int>(*map.result) : -1);
    fields.Text(map.error);
    const TUserFileInfo& info = map.info;
    fields.Text(info.Description);
    fields.Number(int{info.Dimension});
    fields.Number(int{info.Tileset});
    fields.Number(int{info.Version});
    fields.Number(info.FileSize);
    fields.Number(info.MapValid ? 1 : 0);
    for (const TPlayerInfo& player : info.Players) {
      fields.Number(int{player.Race});
      fields.Number(int{player.Owner});
      fields.Number(int{player.Units});
      fields.Number(player.Gold);
      fields.Number(player.Oil);
      fields.Number(player.Lumber);
    }
    fields.Number(info.GoldMines);
    fields.Number(info.GoldTotal);
    fields.Number(info.OilPatches);
    fields.Number(info.OilTotal);
    fields.Number(static_cast<int>(info.Damage));
    out.push_back('\n');
  }
  return out;
}

// One faulty line rejects the whole manifest, not just its own map. A header with no lines after
// it is valid and gives an empty list.
std::optional<std::vector<GalleryMap>> ParseManifest(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  if (!std::getline(lines, line) || (line != kHeader && line != kHeaderBeforeStrips)) return std::nullopt;
  // The first version kept three picture files a map, and its identities without quick
  // keys or sizes: its entries are read again.
  const bool firstVersion = line == kHeaderBeforeStrips;
  std::vector<GalleryMap> maps;
  while (std::getline(lines, line)) {
    FieldReader fields(line);
    GalleryMap map;
    map.path = fields.NextText();
    map.size = fields.NextNumber<std::int64_t>();
    map.modified = fields.NextNumber<std::int64_t>();
    // The order of these calls must follow ManifestText field by field; a first-version line has
    // no quick keys here and no size in its identity.
    if (!firstVersion) map.quickKeys = fields.NextIdentity(true);
    map.identity = fields.NextIdentity(!firstVersion);
    map.stem = fields.NextText();
    map.pictures = fields.NextNumber<int>() == 1;
    map.pictureFiles = firstVersion ? PictureFiles::OneEach : PictureFiles::Strip;
    const int result = fields.NextNumber<int>();
    // Refuses numbers above the last verdict accepted, before the cast below makes a TReadResult
    // of them.
    if (result > static_cast<int>(TReadResult::CorruptedSavegame)) return std::nullopt;
    if (result >= 0) map.result = static_cast<TReadResult>(result);
    map.error = fields.NextText();
    TUserFileInfo& info = map.info;
    info.Description = fields.NextText();
    info.Dimension = fields.NextNumber<std::uint8_t>();
    info.Tileset = fields.NextNumber<std::uint8_t>();
    info.Version = fields.NextNumber<std::uint8_t>();
    info.FileSize = fields.NextNumber<std::int32_t>();
    info.MapValid = fields.NextNumber<int>() == 1;
    for (TPlayerInfo& player : info.Players) {
      player.Race = fields.NextNumber<std::uint8_t>();
      player.Owner = fields.NextNumber<std::uint8_t>();
      player.Units = fields.NextNumber<std::uint16_t>();
      player.Gold = fields.NextNumber<std::int32_t>();
      player.Oil = fields.NextNumber<std::int32_t>();
      player.Lumber = fields.NextNumber<std::int32_t>();
    }
    info.GoldMines = fields.NextNumber<std::int32_t>();
    info.GoldTotal = fields.NextNumber<std::int32_t>();
    info.OilPatches = fields.NextNumber<std::int32_t>();
    info.OilTotal = fields.NextNumber<std::int32_t>();
    info.Damage = static_cast<DamageReason>(fields.NextNumber<int>());
    if (fields.Failed() || !IsGalleryStem(map.stem)) return std::nullopt;
    maps.push_back(std::move(map));
  }
  return maps;
}

// The names are relative to the gallery's folder. For the stem "a" they are maps/a.html and, with
// pictures, either maps/a.png or the three files maps/a.combined.png, maps/a.terrain.png and
// maps/a.units.png.
std::vector<std::string> FilesOfMap(const GalleryMap& map) {
  std::vector<std::string> files{"maps/" + map.stem + ".html"};
  if (!map.pictures) return files;
  if (map.pictureFiles == PictureFiles::Strip)
    files.push_back("maps/" + map.stem + ".png");
  else
    for (const char* picture : {".combined.png", ".terrain.png", ".units.png"})
      files.push_back("maps/" + map.stem + picture);
  return files;
}

}  // namespace tarvik::cli
