#include "cli/gallery_writer.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "cli/gallery_manifest.h"
#include "cli/gallery_pages.h"
#include "cli/html_text.h"
#include "cli/summary_writer.h"
#include "examine/examination.h"
#include "gallery_resources.h"  // generated from gallery/gallery.css and gallery/gallery.js
#include "platform/file_system.h"
#include "png/png_export.h"

namespace tarvik::cli {
namespace {

namespace fs = std::filesystem;

constexpr char kTemporarySuffix[] = ".tarvik-new";

struct FileStamp {
  std::int64_t size = -1;
  std::int64_t modified = 0;
};

FileStamp StampOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
  return {static_cast<std::int64_t>(status.st_size),
          static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
}

bool Exists(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(stream), {});
}

/// Writes the gallery's files: each under a temporary name first, renamed when complete,
/// so that a failed write leaves the file before it as it was.
class GalleryFolder {
 public:
  GalleryFolder(std::string folder, GalleryOutcome& outcome) : folder_(std::move(folder)), outcome_(outcome) {}

  std::string PathOf(const std::string& name) const { return folder_ + "/" + name; }

  bool WriteText(const std::string& name, std::string_view text) {
    const std::string path = PathOf(name), temporary = path + kTemporarySuffix;
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) return Failed(name);
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !written) {
      std::remove(temporary.c_str());
      return Failed(name);
    }
    return Renamed(temporary, name);
  }

  /// Writes `text` unless the file holds it already.
  bool WriteTextIfChanged(const std::string& name, std::string_view text) {
    const auto existing = ReadWholeFile(PathOf(name));
    if (existing && *existing == text) return true;
    return WriteText(name, text);
  }

  bool WritePicture(const std::string& name, const Image& image) {
    const std::string temporary = PathOf(name) + kTemporarySuffix;
    if (!png::WritePng(image, temporary, png::Compression::Fast)) return Failed(name);
    return Renamed(temporary, name);
  }

  void Remove(const std::string& name) {
    if (::unlink(PathOf(name).c_str()) == 0) outcome_.removed.push_back(name);
  }

 private:
  bool Renamed(const std::string& temporary, const std::string& name) {
    if (std::rename(temporary.c_str(), PathOf(name).c_str()) != 0) {
      std::remove(temporary.c_str());
      return Failed(name);
    }
    outcome_.written.push_back(name);
    return true;
  }
  bool Failed(const std::string& name) {
    outcome_.failure = "cannot write " + PrintablePath(PathOf(name));
    return false;
  }

  std::string folder_;
  GalleryOutcome& outcome_;
};

GalleryMap MapOf(const examine::Examination& examination, const FileStamp& stamp) {
  GalleryMap map;
  map.path = examination.path;
  map.size = examination.Unreadable() ? -1 : stamp.size;
  map.modified = stamp.modified;
  map.identity = examination.identity;
  map.result = examination.result;
  map.error = examination.readError.value_or(examination.openError.value_or(""));
  map.info = examination.info;
  map.info.SelectedPath.clear();
  map.info.FilePath.clear();
  map.pictures = examination.pictures && !examination.readError;
  return map;
}

bool SameContent(const GalleryMap& a, const GalleryMap& b) {
  return a.identity && b.identity && a.identity->bytes == b.identity->bytes && a.pictures == b.pictures &&
         a.result == b.result;
}

}  // namespace

GalleryOutcome WriteGallery(const std::string& folder, const std::vector<std::string>& files,
                            platform::FileSystem& fileSystem) {
  GalleryOutcome outcome;
  std::error_code error;
  fs::create_directories(fs::path(folder) / "maps", error);
  if (error) {
    outcome.failure = "cannot create the gallery's folder " + PrintablePath(folder) + ": " + error.message();
    return outcome;
  }
  GalleryFolder out(folder, outcome);

  std::vector<GalleryMap> previous;
  if (const auto manifest = ReadWholeFile(out.PathOf(kManifestName))) {
    auto parsed = ParseManifest(*manifest);
    if (!parsed) {
      outcome.failure = PrintablePath(out.PathOf(kManifestName)) + " is damaged or of another version; "
                        "remove the gallery's folder to write it anew";
      return outcome;
    }
    previous = std::move(*parsed);
  } else {
    for (const char* name : {"index.html", "gallery.css", "gallery.js"}) {
      if (Exists(out.PathOf(name))) {
        outcome.failure = PrintablePath(folder) + " holds an " + name +
                          " that is no gallery's; choose an empty or new folder";
        return outcome;
      }
    }
  }

  std::unordered_map<std::string, const GalleryMap*> previousOf;
  std::set<std::string> takenStems;
  for (const GalleryMap& map : previous) {
    previousOf.emplace(map.path, &map);
    takenStems.insert(map.stem);
  }

  std::vector<GalleryMap> maps;
  maps.reserve(files.size());
  std::unordered_set<std::string> seen;
  for (const std::string& path : files) {
    if (!seen.insert(path).second) continue;
    const FileStamp stamp = StampOf(path);
    const auto found = previousOf.find(path);
    const GalleryMap* before = found == previousOf.end() ? nullptr : found->second;
    if (before && before->size >= 0 && before->size == stamp.size && before->modified == stamp.modified &&
        Exists(out.PathOf("maps/" + before->stem + ".html"))) {
      maps.push_back(*before);
      continue;
    }

    const examine::Examination examination = examine::Examine(
        path, fileSystem, {}, examine::Drawing::Pictures, examine::Identify::Yes);
    ++outcome.examined;
    GalleryMap map = MapOf(examination, stamp);
    if (examination.readError)
      outcome.problems.push_back(PrintablePath(path) + ": " + PrintablePath(*examination.readError));
    else if (examination.result == TReadResult::CannotOpen)
      outcome.problems.push_back(PrintablePath(path) + " cannot be opened: " +
                                 PrintablePath(examination.openError.value_or("")));

    bool unchanged = false;
    if (before) {
      map.stem = before->stem;
      unchanged = SameContent(*before, map);
      // Pictures no longer drawn go with the map's old files.
      if (before->pictures && !map.pictures)
        for (const std::string& name : FilesOfMap(*before))
          if (name.ends_with(".png")) out.Remove(name);
    } else {
      // A name the folder holds already belongs to someone else: never write over it.
      do map.stem = UniqueFileStem(path, takenStems);
      while (Exists(out.PathOf("maps/" + map.stem + ".html")) ||
             Exists(out.PathOf("maps/" + map.stem + ".combined.png")));
    }
    if (!unchanged) {
      if (map.pictures) {
        const std::pair<const Image*, const char*> pictures[] = {{&examination.pictures->Combined, ".combined.png"},
                                                                 {&examination.pictures->Terrain, ".terrain.png"},
                                                                 {&examination.pictures->Units, ".units.png"}};
        for (const auto& [image, suffix] : pictures)
          if (!out.WritePicture("maps/" + map.stem + suffix, *image)) return outcome;
      }
      // A file that cannot be read has no bytes to compare: its page is compared instead.
      if (!out.WriteTextIfChanged("maps/" + map.stem + ".html", MapPageHtml(map))) return outcome;
    }
    maps.push_back(std::move(map));
  }

  for (const GalleryMap& map : previous)
    if (!seen.contains(map.path))
      for (const std::string& name : FilesOfMap(map)) out.Remove(name);

  if (!out.WriteTextIfChanged("gallery.css", kGalleryCss) || !out.WriteTextIfChanged("gallery.js", kGalleryJs) ||
      !out.WriteTextIfChanged("index.html", IndexHtml(maps)) || !out.WriteTextIfChanged(kManifestName, ManifestText(maps)))
    return outcome;
  outcome.maps = static_cast<int>(maps.size());
  return outcome;
}

}  // namespace tarvik::cli
