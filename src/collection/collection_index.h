#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collection/collection_row.h"
#include "platform/file_system.h"
#include "platform/folder_watch.h"

namespace tarvik::collection {

/// How far the index is. `found` grows while the folders are walked; `examined` counts the
/// files whose rows are shown (read now, or taken from the cache unchanged). Their sameness
/// groups follow: the digests of every byte are taken after the rows, and the groups come
/// as changed rows when all are known (`finished`).
struct IndexProgress {
  std::int64_t found = 0;
  std::int64_t examined = 0;
  bool walking = true;   ///< the walk of the folders is still under way
  bool finished = false; ///< walked, every file examined and grouped (or cancelled); the watch may still report
  bool cancelled = false;
  std::int64_t thumbnailsWaiting = 0;  ///< asked for and not yet answered
  bool operator==(const IndexProgress&) const = default;
};

/// The two sizes of the freedesktop thumbnail cache.
enum class ThumbnailSize {
  Normal,  ///< 128 × 128, $XDG_CACHE_HOME/thumbnails/normal
  Large,   ///< 256 × 256, $XDG_CACHE_HOME/thumbnails/large
};

/// A thumbnail that is ready on disk (drawn now or found valid in the shared cache).
struct ReadyThumbnail {
  RowId id = 0;
  ThumbnailSize size = ThumbnailSize::Normal;
  std::string pngPath;  ///< a PNG of at most 128 or 256 pixels a side; "" when none can be drawn
};

/// What happened since the last TakeChanges. Rows are whole copies: replace the old ones.
struct IndexChanges {
  std::vector<CollectionRow> added;    ///< rows new to the window
  std::vector<CollectionRow> changed;  ///< rows the window has, with new contents (re-read,
                                       ///< renamed, or a new sameness group)
  std::vector<RowId> removed;          ///< rows gone (file deleted or moved out)
  std::vector<ReadyThumbnail> thumbnails;  ///< answers to RequestThumbnail
  /// Texts for the status bar, in order: a folder that could not be read, a cache that
  /// could not be used ("The collection cache is damaged; it was rebuilt.") and the like.
  std::vector<std::string> messages;
  IndexProgress progress;              ///< as of this call

  bool Empty() const {
    return added.empty() && changed.empty() && removed.empty() && thumbnails.empty() && messages.empty();
  }
};

/// Where the index keeps things and how it works. The defaults suit the window.
struct IndexOptions {
  /// Where the files are read and folders listed. nullptr: the real one, without share
  /// modes (the index reads in the background, never in the user's way).
  platform::FileSystem* fileSystem = nullptr;
  /// The folder of the database file "collection.sqlite3", and of the thumbnails of members
  /// of archives (thumbnails/, used with or without the database). "":
  /// $XDG_CACHE_HOME/tarvik, or ~/.cache/tarvik without that variable.
  std::string cacheFolder;
  bool useCache = true;
  /// The root of the freedesktop thumbnail cache. "": $XDG_CACHE_HOME/thumbnails, or
  /// ~/.cache/thumbnails.
  std::string thumbnailFolder;
  /// The threads that examine files. 0: one a core.
  unsigned threads = 0;
  /// Watches the folder after the walk and applies what changes. nullptr: no watch. The
  /// window passes platform::MakeInotifyFolderWatch(); tests a fake.
  std::unique_ptr<platform::FolderWatch> watch;
};

/// The index of every *.pud / *.sav file (any case) below one folder, and of every such
/// member of its zip, 7z and tar archives ("ARCHIVE!/member", read in memory as tarvik-info
/// -r reads them; an archive that cannot be read to its end is a message, a member that
/// cannot be read a row that says why): walks the folders
/// (following links, never around a loop; an unreadable folder is a message, not an end),
/// examines the files on every core through the examination service, keeps the rows in
/// an SQLite cache so a second opening reads only the files that changed, finds the
/// sameness groups and draws the freedesktop thumbnails. Plain C++, no Qt.
///
/// Threads. All methods may be called from any thread. The index works on its own
/// threads; it never calls into the window except through `changesReady`, which it calls
/// on one of its threads whenever changes are waiting that nobody has taken yet (once,
/// until the next TakeChanges). The window's answer is to post itself a call:
///
///     index.SetChangesReady([model] {
///       QMetaObject::invokeMethod(model, [model] { model->ApplyChanges(); }, Qt::QueuedConnection);
///     });
///
/// and, on its own thread, to take the batch: `IndexChanges changes = index.TakeChanges();`.
/// A batch holds up to a few thousand rows; a second opening from the cache gives every
/// row in the first batch.
///
/// Typical life: construct, SetChangesReady, Start, TakeChanges on each notice,
/// RequestThumbnail for the rows in view, Cancel or destroy (the destructor cancels and
/// waits for the threads, within about one file's examination).
class CollectionIndex {
 public:
  CollectionIndex(std::string rootFolder, IndexOptions options = {});
  ~CollectionIndex();
  CollectionIndex(const CollectionIndex&) = delete;
  CollectionIndex& operator=(const CollectionIndex&) = delete;

  /// Called (from a thread of the index) when changes wait to be taken. Set before Start.
  void SetChangesReady(std::function<void()> changesReady);

  /// Begins: cached rows first, then the walk and the examinations, then the watch.
  void Start();

  /// Stops the walk and the examinations soon; the rows read so far stay, and the cache
  /// keeps them. The watch stops too. Progress then says `cancelled`.
  void Cancel();

  /// Everything that changed since the last call (the first call: every row so far).
  IndexChanges TakeChanges();

  /// The progress now, without taking changes.
  IndexProgress Progress() const;

  /// Every row as the index holds it now, in no set order (for tarvik-info and tests;
  /// the window builds its rows from the changes).
  std::vector<CollectionRow> Rows() const;

  /// Asks for the thumbnail of a row: one found valid in the shared cache is taken as it
  /// is, else it is drawn (on a thread of the index) and written there. A member of an
  /// archive, which no file manager can name, has its thumbnails in the index's own cache
  /// folder instead. The answer comes
  /// in IndexChanges::thumbnails. Rows without a minimap answer "" at once.
  void RequestThumbnail(RowId id, ThumbnailSize size);

  /// Draws every row's thumbnail of `size` that is not in the cache yet, in the
  /// background; the answers come as for RequestThumbnail. For the grid's first opening.
  /// Rows read after the call (examined for the first time or again) are drawn as well,
  /// from the same reading as their row, and answered with them; rows without a minimap
  /// get no answer.
  void RequestAllThumbnails(ThumbnailSize size);

  /// The folder walked, as given.
  const std::string& RootFolder() const;

  /// Where the cache database is ("" when the cache is not used).
  std::string CachePath() const;

 private:
  class Work;
  std::unique_ptr<Work> work_;
};

/// The freedesktop file name of a thumbnail: the MD5 of `fileUri` in hex, then ".png".
std::string ThumbnailFileName(const std::string& fileUri);

/// The "file://" URI of an absolute path, percent-encoded as the thumbnail standard asks
/// (every byte but unreserved characters and '/' escaped).
std::string FileUriOf(const std::string& absolutePath);

}  // namespace tarvik::collection
