/*
 * Keeps minimap pictures as PNG files in a cache folder, each found again through a name hashed
 * from its file's URI. ProvideThumbnail looks there first and only on a miss examines the file and
 * passes its combined picture to WriteThumbnail. Both build the path with ThumbnailPathOf, so what
 * one writes the other finds. The URI and modification time stored in the PNG are what
 * IsCurrentThumbnail compares later, so a changed file misses and its new thumbnail replaces the
 * old one under the same name.
 */
#include "collection/thumbnails.h"

#include <openssl/evp.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "examine/examination.h"
#include "platform/native_path.h"
#include "platform/whole_file_write.h"
#include "png/png_text.h"
#include "thumbnailer/thumbnail.h"

namespace tarvik::collection {
namespace {

constexpr const char* kUriKey = "Thumb::URI";
constexpr const char* kModifiedKey = "Thumb::MTime";

/// Writes `bytes` to `path` so that a reader never finds half a thumbnail (see
/// platform::WriteWholeFile), mode 0600. The folders are made only when the first write
/// finds them missing. No fsync: what a crash may leave behind (an empty or cut file) is no
/// PNG with the right texts, so it is drawn again.
bool WriteAtomically(const std::string& path, const std::vector<std::byte>& bytes) {
  if (platform::WriteWholeFile(path, bytes, 0600)) return true;
  // This reads the errno that the failed write left, so nothing that could change it may come
  // between the two. Failures other than a missing folder are not tried again.
  return errno == ENOENT && platform::MakeFolders(platform::ParentDirOf(path), 0700) &&
         platform::WriteWholeFile(path, bytes, 0600);
}

}  // namespace

std::string ThumbnailFileName(const std::string& fileUri) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(fileUri.data(), fileUri.size(), digest, &length, EVP_md5(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name;
  // Each byte gives two digits, high half first: 0x3A becomes "3a". The 16 bytes of an MD5 digest
  // make 32 digits.
  for (unsigned int i = 0; i < length; ++i) {
    name.push_back(kHex[digest[i] >> 4]);
    name.push_back(kHex[digest[i] & 15]);
  }
  return name + ".png";
}

// Escapes byte by byte, so a space becomes %20, a percent sign %25 and a UTF-8 é (C3 A9) %C3%A9.
// The slashes between folders stay.
std::string FileUriOf(const std::string& absolutePath) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const char c : absolutePath) {
    // Where char is signed, a byte above 127 would be negative, and its shifted value would index
    // outside kHex.
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                       byte == '-' || byte == '.' || byte == '_' || byte == '~' || byte == '/';
    if (plain) {
      uri.push_back(c);
    } else {
      uri.push_back('%');
      uri.push_back(kHex[byte >> 4]);
      uri.push_back(kHex[byte & 15]);
    }
  }
  return uri;
}

std::string DefaultThumbnailFolder() {
  const char* cacheHome = std::getenv("XDG_CACHE_HOME");
  // An empty or relative value is passed over as if the variable were not set.
  if (cacheHome && cacheHome[0] == '/') return platform::JoinPath(cacheHome, "thumbnails");
  const char* home = std::getenv("HOME");
  return platform::JoinPath(platform::JoinPath(home ? home : "/tmp", ".cache"), "thumbnails");
}

int EdgeOf(ThumbnailSize size) { return size == ThumbnailSize::Large ? 256 : 128; }

namespace {

std::string SubfolderOf(const std::string& thumbnailFolder, ThumbnailSize size) {
  return platform::JoinPath(thumbnailFolder, size == ThumbnailSize::Large ? "large" : "normal");
}

}  // namespace

std::string ThumbnailPathOf(const std::string& thumbnailFolder, const std::string& fileUri, ThumbnailSize size) {
  return platform::JoinPath(SubfolderOf(thumbnailFolder, size), ThumbnailFileName(fileUri));
}

// Takes the names as listed and opens no PNG, so a name found here may still belong to an outdated
// thumbnail; IsCurrentThumbnail settles that.
std::unordered_set<std::string> ThumbnailNamesIn(const std::string& thumbnailFolder, ThumbnailSize size) {
  std::string whyNot;
  const auto entries = platform::RealFileSystem().ReadDirectory(SubfolderOf(thumbnailFolder, size), whyNot);
  std::unordered_set<std::string> names;
  if (entries)
    for (const platform::DirectoryEntry& entry : *entries) names.insert(entry.Name);
  return names;
}

bool IsCurrentThumbnail(const std::string& pngPath, const std::string& fileUri, std::int64_t modifiedSeconds) {
  const auto texts = png::ReadPngTexts(pngPath);
  if (!texts) return false;
  // Both start false, so a PNG that lacks either text is not current.
  bool uriMatches = false, timeMatches = false;
  for (const auto& [key, value] : *texts) {
    if (key == kUriKey) uriMatches = value == fileUri;
    if (key == kModifiedKey) timeMatches = value == std::to_string(modifiedSeconds);
  }
  return uriMatches && timeMatches;
}

std::string WriteThumbnail(const Image& minimap, const std::string& fileUri, std::int64_t modifiedSeconds,
                           ThumbnailSize size, const std::string& thumbnailFolder) {
  const int edge = EdgeOf(size);
  std::optional<Image> scaled;
  // A picture that already has the wanted edge is encoded as it is, without a copy.
  if (minimap.Width() != edge || minimap.Height() != edge) scaled = thumbnailer::ScaleNearest(minimap, edge);
  // Thumbnails are written by the thousand on a first opening: the fast level of deflate
  // over a palette (a minimap has far fewer than 256 colours), the same pixels in a third
  // of the bytes to deflate.
  const std::vector<std::byte> png = png::EncodePngWithText(
      scaled ? *scaled : minimap, {{kUriKey, fileUri}, {kModifiedKey, std::to_string(modifiedSeconds)}},
      png::Compression::Fast, png::PixelFormat::PaletteWhereFew);
  if (png.empty()) return "";
  const std::string pngPath = ThumbnailPathOf(thumbnailFolder, fileUri, size);
  return WriteAtomically(pngPath, png) ? pngPath : "";
}

std::string ProvideThumbnail(platform::FileSystem& fileSystem, const std::string& path, const std::string& fileUri,
                             std::int64_t modifiedSeconds, ThumbnailSize size, const std::string& thumbnailFolder) {
  const std::string pngPath = ThumbnailPathOf(thumbnailFolder, fileUri, size);
  if (IsCurrentThumbnail(pngPath, fileUri, modifiedSeconds)) return pngPath;
  // The costly step, reached only on a miss. If the file changes after the caller took
  // `modifiedSeconds`, the PNG carries the older time, and a lookup with the newer one draws it
  // again.
  const examine::Examination examination = examine::Examine(path, fileSystem);
  // The pictures are touched only after this check.
  if (!examination.Valid()) return "";
  return WriteThumbnail(examination.pictures->Combined, fileUri, modifiedSeconds, size, thumbnailFolder);
}

}  // namespace tarvik::collection
