#include "cli/gallery_writer.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <span>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "cli/gallery_manifest.h"
#include "cli/gallery_pages.h"
#include "cli/html_text.h"
#include "cli/summary_writer.h"
#include "examine/duplicate_groups.h"
#include "examine/examination.h"
#include "gallery_resources.h"  // generated from gallery/gallery.css and gallery/gallery.js
#include "minimap/renderer.h"
#include "platform/archive_reading.h"
#include "platform/file_system.h"
#include "platform/whole_file_write.h"
#include "png/png_export.h"

namespace tarvik::cli {
namespace {

namespace fs = std::filesystem;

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

/// The file's bytes in one read (the manifest and the index run to megabytes).
std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::ifstream stream(path, std::ios::binary | std::ios::ate);
  if (!stream) return std::nullopt;
  const std::streamoff size = stream.tellg();
  if (size < 0) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  stream.seekg(0);
  if (!stream.read(bytes.data(), size)) return std::nullopt;
  return bytes;
}

/// Writes the gallery's files whole or not at all (platform::WriteWholeFile), so that a
/// failed write leaves the file before it as it was.
class GalleryFolder {
 public:
  GalleryFolder(std::string folder, GalleryOutcome& outcome) : folder_(std::move(folder)), outcome_(outcome) {}

  std::string PathOf(const std::string& name) const { return folder_ + "/" + name; }

  /// Writes `bytes`, unless `onlyIfChanged` and the file holds them already.
  bool Write(const std::string& name, std::span<const std::byte> bytes, bool onlyIfChanged) {
    if (onlyIfChanged) {
      const auto existing = ReadWholeFile(PathOf(name));
      if (existing && *existing == std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))
        return true;
    }
    if (!platform::WriteWholeFile(PathOf(name), bytes, 0666)) return Failed(name);
    outcome_.written.push_back(name);
    return true;
  }

  bool WriteText(const std::string& name, std::string_view text, bool onlyIfChanged = true) {
    return Write(name, std::as_bytes(std::span(text.data(), text.size())), onlyIfChanged);
  }

  bool WritePicture(const std::string& name, const Image& image, bool onlyIfChanged) {
    const std::vector<std::byte> png = png::EncodePng(image, png::Compression::Fast);
    return !png.empty() ? Write(name, png, onlyIfChanged) : Failed(name);
  }

  void Remove(const std::string& name) {
    if (::unlink(PathOf(name).c_str()) == 0) outcome_.removed.push_back(name);
  }

 private:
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
  map.quickKeys = examination.identity;
  map.identity = examination.fullIdentity;
  map.result = examination.result;
  map.error = examination.readError.value_or(examination.openError.value_or(""));
  map.info = examination.info;
  map.info.SelectedPath.clear();
  map.info.FilePath.clear();
  map.pictures = examination.pictures && !examination.readError;
  return map;
}

/// The three pictures side by side in one picture, so that a map costs the gallery one
/// picture file instead of three: creating a file takes longer than deflating its picture.
Image PictureStrip(const MinimapPictures& pictures) {
  const Image* const parts[] = {&pictures.Combined, &pictures.Terrain, &pictures.Units};
  Image strip = Image::ToBeOverwritten(3 * kMinimapSize, kMinimapSize);
  for (int y = 0; y < kMinimapSize; ++y)
    for (int part = 0; part < 3; ++part) std::copy_n(parts[part]->Row(y), kMinimapSize, strip.Row(y) + part * kMinimapSize);
  return strip;
}

/// A file that this run reads: where its entry goes among the maps, and its stem.
struct MapToRead {
  std::size_t position;
  std::string path;
  FileStamp stamp;
  const GalleryMap* before;  ///< its entry of the last run, if it had one
  std::string stem;
};

/// What reading one file and writing its page and pictures gave.
struct MapWritten {
  bool done = false;       ///< false where a failure elsewhere stopped the run first
  GalleryMap map;
  std::string problem;     ///< printable, when the file could not be read
  GalleryOutcome files;    ///< its files written and removed, and a failure to write one
};

/// Reads one file and writes its page and pictures where they changed. The file is hashed in
/// full only where its quick keys meet another file's: most maps of a library have no
/// duplicate, and hashing all their bytes took longer than anything else the gallery does.
MapWritten ReadAndWriteMap(const std::string& folder, const MapToRead& reading, platform::FileSystem& fileSystem,
                           examine::QuickKeysSeen& keysSeen) {
  MapWritten result;
  result.done = true;
  GalleryFolder out(folder, result.files);
  const examine::Examination examination =
      examine::Examine(reading.path, fileSystem, {}, examine::Drawing::Pictures, examine::Identify::QuickKeys,
                       [&keysSeen](const MapIdentity& quickKeys) { return keysSeen.Record(quickKeys); });
  GalleryMap& map = result.map;
  map = MapOf(examination, reading.stamp);
  map.stem = reading.stem;
  if (examination.readError)
    result.problem = PrintablePath(reading.path) + ": " + PrintablePath(*examination.readError);
  else if (examination.result == TReadResult::CannotOpen)
    result.problem = PrintablePath(reading.path) + " cannot be opened: " +
                     PrintablePath(examination.openError.value_or(""));

  // A map of the last run keeps the files that come out the same (a file touched, or
  // changed where the pages do not show it); a new one's names hold nothing yet.
  const GalleryMap* before = reading.before;
  if (before) {
    // Pictures no longer drawn, or kept otherwise now, go with the map's old files.
    const std::vector<std::string> files = FilesOfMap(map);
    for (const std::string& name : FilesOfMap(*before))
      if (name.ends_with(".png") && std::find(files.begin(), files.end(), name) == files.end()) out.Remove(name);
  }
  if (map.pictures &&
      !out.WritePicture("maps/" + map.stem + ".png", PictureStrip(*examination.pictures), before != nullptr))
    return result;
  out.WriteText("maps/" + map.stem + ".html", MapPageHtml(map), before != nullptr);
  return result;
}

/// Reads the files and writes their pages and pictures on every core, as `reading` says:
/// each file is read, drawn, encoded and written independently of the others (the files of
/// one pass through an archive by one thread, in order), and the results come back in the
/// files' order. After a failure to write, no further file is begun.
std::vector<MapWritten> ReadAndWriteMaps(const std::string& folder, const std::vector<MapToRead>& toRead,
                                         const examine::ReadingOnEveryCore& reading,
                                         examine::QuickKeysSeen& keysSeen) {
  std::vector<MapWritten> results(toRead.size());
  std::vector<std::string> paths;
  for (const MapToRead& map : toRead) paths.push_back(map.path);
  const std::vector<std::pair<std::size_t, std::size_t>> jobs = reading.Jobs(paths);

  std::atomic<bool> failed = false;
  std::atomic<std::size_t> nextJob = 0;
  auto work = [&](std::shared_ptr<platform::FileSystem> fileSystem) {
    for (std::size_t job; (job = nextJob++) < jobs.size();)
      for (std::size_t i = jobs[job].first; i < jobs[job].second && !failed; ++i) {
        results[i] = ReadAndWriteMap(folder, toRead[i], *fileSystem, keysSeen);
        if (!results[i].files.failure.empty()) failed = true;
      }
  };
  const std::size_t threads = std::min<std::size_t>(std::max(1u, reading.threads), std::max<std::size_t>(jobs.size(), 1));
  std::vector<std::thread> helpers;
  for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(work, reading.makeFileSystem());
  work(reading.makeFileSystem());
  for (std::thread& helper : helpers) helper.join();
  return results;
}

/// Identifies in full the files whose quick keys meet another's and that the reading left
/// without (the first file of each key, and files of the last run that a new one meets),
/// reading them again. A file that can no longer be read is in no group, and said so.
void IdentifyWhereKeysMeet(std::vector<GalleryMap>& maps, const examine::ReadingOnEveryCore& reading,
                           std::vector<std::string>& problems) {
  std::vector<examine::IdentifiedFile> candidates;
  std::vector<std::optional<MapIdentity>> inFull;
  std::vector<GalleryMap*> mapOf;
  for (GalleryMap& map : maps)
    if (map.quickKeys && map.result && IsWarcraftVerdict(*map.result)) {
      candidates.push_back({map.path, *map.quickKeys});
      inFull.push_back(map.identity);
      mapOf.push_back(&map);
    }
  for (const auto& [i, whyNot] :
       examine::IdentifyWhereKeysMeet(candidates, examine::Sameness::Terrain, inFull, reading))
    problems.push_back(PrintablePath(mapOf[i]->path) + " cannot be read again: " + PrintablePath(whyNot));
  for (std::size_t i = 0; i < mapOf.size(); ++i) mapOf[i]->identity = std::move(inFull[i]);
}

}  // namespace

GalleryOutcome WriteGallery(const std::string& folder, const std::vector<std::string>& files,
                            const examine::ReadingOnEveryCore& reading) {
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

  // First, in the files' order, what each file needs: its entry of the last run where the
  // file is unchanged, else a reading, with its stem chosen now so that names do not depend
  // on which reading ends first.
  std::vector<GalleryMap> maps;
  maps.reserve(files.size());
  std::vector<MapToRead> toRead;
  std::unordered_set<std::string> seen;
  examine::QuickKeysSeen keysSeen(examine::Sameness::Terrain);
  for (const std::string& path : files) {
    if (!seen.insert(path).second) continue;
    const FileStamp stamp = StampOf(path);
    const auto found = previousOf.find(path);
    const GalleryMap* before = found == previousOf.end() ? nullptr : found->second;
    // An entry whose pictures are kept in the files of an older gallery is read again to
    // draw its strip.
    if (before && before->size >= 0 && before->size == stamp.size && before->modified == stamp.modified &&
        before->pictureFiles == PictureFiles::Strip && Exists(out.PathOf("maps/" + before->stem + ".html"))) {
      // A file read now whose keys meet this one's is hashed while it is read.
      if (before->quickKeys && before->result && IsWarcraftVerdict(*before->result)) keysSeen.Record(*before->quickKeys);
      maps.push_back(*before);
      continue;
    }
    MapToRead reading{maps.size(), path, stamp, before, {}};
    if (before) {
      reading.stem = before->stem;
    } else {
      // A name the folder holds already belongs to someone else: never write over it.
      do reading.stem = UniqueFileStem(path, takenStems);
      while (Exists(out.PathOf("maps/" + reading.stem + ".html")) ||
             Exists(out.PathOf("maps/" + reading.stem + ".png")));
    }
    maps.emplace_back();
    toRead.push_back(std::move(reading));
  }

  const std::vector<MapWritten> done = ReadAndWriteMaps(folder, toRead, reading, keysSeen);
  for (std::size_t i = 0; i < done.size(); ++i) {
    const MapWritten& result = done[i];
    if (!result.done) continue;
    ++outcome.examined;
    maps[toRead[i].position] = result.map;
    if (!result.problem.empty()) outcome.problems.push_back(result.problem);
    outcome.written.insert(outcome.written.end(), result.files.written.begin(), result.files.written.end());
    outcome.removed.insert(outcome.removed.end(), result.files.removed.begin(), result.files.removed.end());
    if (!result.files.failure.empty() && outcome.failure.empty()) outcome.failure = result.files.failure;
  }
  if (!outcome.failure.empty()) return outcome;
  IdentifyWhereKeysMeet(maps, reading, outcome.problems);

  for (const GalleryMap& map : previous)
    if (!seen.contains(map.path))
      for (const std::string& name : FilesOfMap(map)) out.Remove(name);

  if (!out.WriteText("gallery.css", kGalleryCss) || !out.WriteText("gallery.js", kGalleryJs) ||
      !out.WriteText("index.html", IndexHtml(maps)) || !out.WriteText(kManifestName, ManifestText(maps)))
    return outcome;
  outcome.maps = static_cast<int>(maps.size());
  return outcome;
}

}  // namespace tarvik::cli
