#include "collection/collection_index.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "collection/collection_cache.h"
#include "collection/folder_walk.h"
#include "collection/row_of_examination.h"
#include "collection/sameness.h"
#include "collection/serialized_file_system.h"
#include "collection/thumbnails.h"
#include "core/user_file_reader.h"
#include "examine/duplicate_groups.h"
#include "examine/examination.h"
#include "platform/archive_file_system.h"
#include "platform/file_bytes.h"
#include "platform/native_path.h"
#include "platform/read_error.h"

namespace tarvik::collection {
namespace {

constexpr const char* kCacheFileName = "collection.sqlite3";
/// Beside the database: the thumbnails of members of archives, which have no URI of their
/// own for the shared cache of the file managers.
constexpr const char* kMemberThumbnailFolder = "thumbnails";

std::string AbsolutePathOf(const std::string& path) {
  if (path.starts_with('/')) return path;
  return platform::JoinPath(platform::CurrentDirectory(), path);
}

bool SameFileStatus(const CollectionRow& row, const platform::FileStatus& status) {
  return row.fileSize == status.size && row.modifiedNs == status.modifiedNs && row.inode == status.inode;
}

bool SameArchiveStatus(const CachedArchive& archive, const platform::FileStatus& status) {
  return archive.size == status.size && archive.modifiedNs == status.modifiedNs && archive.inode == status.inode;
}

/// The members worth a row: regular names of maps and saved games, each once.
std::vector<platform::ArchiveMember> MapMembers(const platform::ArchiveListing& listing) {
  std::vector<platform::ArchiveMember> members;
  std::unordered_set<std::string> names;
  for (const platform::ArchiveMember& member : listing.members)
    if (member.kind != platform::MemberKind::Folder && IsCollectionFileName(member.name) &&
        names.insert(member.name).second)
      members.push_back(member);
  return members;
}

/// A file the walk met, with its status then; an archive (`archive`); or, with `whyNot`, a
/// folder it could not read.
struct WalkedFile {
  std::string path;
  std::optional<platform::FileStatus> status;
  std::string whyNot;
  bool archive = false;
};

/// Hands what the lister finds to the thread that applies it, in the order found, in
/// batches: a wake-up of the other thread for every file cost more than the file's status.
class WalkQueue {
 public:
  void Push(WalkedFile file) {
    pending_.push_back(std::move(file));
    if (pending_.size() >= kBatch) Flush();
  }
  void Close() {
    Flush();
    {
      const std::lock_guard lock(mutex_);
      closed_ = true;
    }
    changed_.notify_one();
  }
  /// Waits for files and takes all that wait; false when the lister is done and all taken.
  bool Take(std::vector<WalkedFile>& files) {
    files.clear();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return closed_ || !files_.empty(); });
    files.swap(files_);
    return !files.empty();
  }

 private:
  static constexpr std::size_t kBatch = 64;

  void Flush() {
    if (pending_.empty()) return;
    {
      const std::lock_guard lock(mutex_);
      files_.insert(files_.end(), std::make_move_iterator(pending_.begin()), std::make_move_iterator(pending_.end()));
    }
    pending_.clear();
    changed_.notify_one();
  }

  std::vector<WalkedFile> pending_;  ///< the lister's own, not yet handed over
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<WalkedFile> files_;
  bool closed_ = false;
};

bool IsBelow(const std::string& path, const std::string& folder) {
  const std::string prefix = platform::WithTrailingSeparator(folder);
  return path.starts_with(prefix);
}

}  // namespace

class CollectionIndex::Work {
 public:
  Work(std::string root, IndexOptions options)
      : root_(platform::WithoutTrailingSeparator(std::move(root))), options_(std::move(options)) {
    if (root_.empty()) root_ = ".";
    if (options_.fileSystem) {
      serialized_ = std::make_unique<SerializedFileSystem>(*options_.fileSystem);
      fileSystem_ = serialized_.get();
    } else {
      fileSystem_ = &platform::RealFileSystemWithoutShareModes();
    }
    const std::string cacheFolder = options_.cacheFolder.empty() ? DefaultCacheFolder() : options_.cacheFolder;
    if (options_.useCache) cachePath_ = platform::JoinPath(cacheFolder, kCacheFileName);
    memberThumbnailFolder_ = platform::JoinPath(cacheFolder, kMemberThumbnailFolder);
    thumbnailFolder_ = options_.thumbnailFolder.empty() ? DefaultThumbnailFolder() : options_.thumbnailFolder;
    threadCount_ = options_.threads != 0 ? options_.threads : std::max(1u, std::thread::hardware_concurrency());
  }

  ~Work() { Stop(); }

  void Stop() {
    cancelled_ = true;
    StopWatch();
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    jobsReady_.notify_all();
    if (controller_.joinable()) controller_.join();
    for (std::thread& worker : workers_)
      if (worker.joinable()) worker.join();
    workers_.clear();
  }

  void SetChangesReady(std::function<void()> changesReady) {
    const std::lock_guard lock(mutex_);
    changesReady_ = std::move(changesReady);
  }

  void Start() {
    const std::lock_guard lock(mutex_);
    if (started_) return;
    started_ = true;
    for (unsigned i = 0; i < threadCount_; ++i) workers_.emplace_back([this] { WorkerLoop(); });
    controller_ = std::thread([this] { FirstOpening(); });
  }

  void Cancel() {
    cancelled_ = true;
    StopWatch();
    std::unique_lock lock(mutex_);
    // Examinations not yet begun are dropped; the rows read so far stay.
    pendingExaminations_ -= std::erase_if(jobs_, [](const Job& job) {
      return std::holds_alternative<ExamineJob>(job) || std::holds_alternative<ArchiveJob>(job);
    });
    pendingExaminations_ -= static_cast<std::int64_t>(identifyJobs_.size());
    identifyJobs_.clear();
    progress_.cancelled = true;
    CheckSettledLocked(lock);
  }

  IndexChanges TakeChanges() {
    const std::lock_guard lock(mutex_);
    IndexChanges changes;
    // Rows come in the order they were added: the first batch of a walk is in walk order.
    changes.added.reserve(added_.size());
    for (const RowId id : addedOrder_)
      if (added_.contains(id))
        if (const auto found = entries_.find(id); found != entries_.end()) changes.added.push_back(found->second.row);
    for (const RowId id : changed_)
      if (!added_.contains(id))
        if (const auto found = entries_.find(id); found != entries_.end()) changes.changed.push_back(found->second.row);
    changes.removed.assign(removed_.begin(), removed_.end());
    changes.thumbnails = std::move(thumbnails_);
    changes.messages = std::move(messages_);
    changes.progress = progress_;
    added_.clear();
    addedOrder_.clear();
    changed_.clear();
    removed_.clear();
    thumbnails_.clear();
    messages_.clear();
    notified_ = false;
    return changes;
  }

  IndexProgress Progress() const {
    const std::lock_guard lock(mutex_);
    return progress_;
  }

  std::vector<CollectionRow> Rows() const {
    const std::lock_guard lock(mutex_);
    std::vector<CollectionRow> rows;
    rows.reserve(entries_.size());
    for (const auto& [id, entry] : entries_) rows.push_back(entry.row);
    return rows;
  }

  void RequestThumbnail(RowId id, ThumbnailSize size) {
    {
      const std::lock_guard lock(mutex_);
      const auto found = entries_.find(id);
      if (found == entries_.end() || !found->second.row.HasMinimap()) {
        thumbnails_.push_back({id, size, ""});
      } else {
        jobs_.push_front(ThumbnailJob{id, size});  // what is in view comes first
        ++progress_.thumbnailsWaiting;
        jobsReady_.notify_one();
        return;
      }
    }
    Notify();
  }

  void RequestAllThumbnails(ThumbnailSize size) {
    const std::lock_guard lock(mutex_);
    // Rows still to be read draw theirs from the same reading (Examine).
    everyThumbnail_[static_cast<std::size_t>(size)] = true;
    for (const auto& [id, entry] : entries_)
      if (entry.row.HasMinimap()) {
        jobs_.push_back(ThumbnailJob{id, size});
        ++progress_.thumbnailsWaiting;
      }
    jobsReady_.notify_all();
  }

  const std::string& RootFolder() const { return root_; }
  std::string CachePath() const { return cachePath_; }

 private:
  struct Entry {
    CollectionRow row;
    std::optional<MapIdentity> identity;   ///< in full, where the quick keys met another row's
    std::optional<MapIdentity> quickKeys;  ///< Hashing::QuickKeys, of every Warcraft II file
    bool identityAsked = false;            ///< an IdentifyJob was queued
  };
  struct ExamineJob {
    std::string path;
    platform::FileStatus status;
  };
  struct ThumbnailJob {
    RowId id;
    ThumbnailSize size;
  };
  /// The digests of a file whose row is shown: the second step, after every waiting row.
  struct IdentifyJob {
    RowId id;
    std::string path;
  };
  /// The members of an archive that is new or changed, read in one job.
  struct ArchiveJob {
    std::string path;
    platform::FileStatus status;
  };
  using Job = std::variant<ExamineJob, ThumbnailJob, IdentifyJob, ArchiveJob>;

  // ---- the first opening, on the controller thread ----

  void FirstOpening() {
    // The watch starts before the walk, so that nothing changed during the walk is missed;
    // what it reports waits until the cached rows are in.
    bool watching = true;
    {
      const std::lock_guard lock(watchMutex_);
      if (options_.watch && !cancelled_)
        watching = options_.watch->Start(root_, [this](std::vector<platform::FolderChange> changes) {
          ApplyWatchedChanges(changes);
        });
    }
    // The folders are listed while the cache loads: on a second opening the two take
    // about as long.
    WalkAll(root_, [&] {
      OpenCache();
      {
        const std::lock_guard lock(mutex_);
        cacheLoaded_ = true;
      }
      cacheLoadedChanged_.notify_all();
      if (!watching) AddMessage("The folder is not watched: changes on disk show after the next opening.");
    });
    {
      std::unique_lock lock(mutex_);
      progress_.walking = false;
      walkDone_ = true;
      CheckSettledLocked(lock);
    }
    Notify();
  }

  /// Stops the watch for good; a watch that the controller starts afterwards never starts.
  void StopWatch() {
    const std::lock_guard lock(watchMutex_);
    if (options_.watch) options_.watch->Stop();
  }

  void OpenCache() {
    if (cachePath_.empty()) return;
    std::string message;
    cache_ = CollectionCache::Open(cachePath_, message);
    if (!message.empty()) AddMessage(message);
    if (!cache_) return;
    message.clear();
    std::vector<CachedFile> cached = cache_->Load(root_, message);
    if (!message.empty()) AddMessage(message);
    message.clear();
    std::vector<CachedArchive> archives = cache_->LoadArchives(root_, message);
    if (!message.empty()) AddMessage(message);
    {
      const std::lock_guard lock(mutex_);
      // A damaged database can answer rows outside the range asked for (a broken index):
      // only what lies below the folder is the folder's.
      for (CachedArchive& archive : archives)
        if (IsBelow(archive.path, root_)) archives_[archive.path] = std::move(archive);
      // Made large enough at once: growing them row by row rehashed them a dozen times.
      idOfPath_.reserve(idOfPath_.size() + cached.size());
      entries_.reserve(entries_.size() + cached.size());
      keysMet_.reserve(keysMet_.size() + cached.size());
      for (CachedFile& file : cached) {
        // A member whose archive the cache does not know is read again with its archive.
        if (!IsBelow(file.row.path, root_) || idOfPath_.contains(file.row.path) ||
            (file.row.InArchive() && !archives_.contains(file.row.archive)))
          continue;
        const RowId id = nextId_++;
        file.row.id = id;
        SetRowPath(file.row, file.row.path, root_);
        idOfPath_[file.row.path] = id;
        added_.insert(id);
        addedOrder_.push_back(id);
        entries_.emplace(id, Entry{std::move(file.row), std::move(file.identity), std::move(file.quickKeys)});
        // Rows that meet and lack their digests (an opening that ended before them) get them.
        IdentifyWhereKeysMeetLocked(id);
      }
      AssignSamenessLocked(false);
    }
    Notify();
  }

  /// Walks `folder`, reusing every row whose file is unchanged and queueing the others.
  /// Rows below it that were there before and that the walk does not meet are removed at
  /// the end. The folders are listed and the files' status taken on a thread of their
  /// own, while `meanwhile` runs here; the rows follow in the order of the walk.
  void WalkAll(const std::string& folder, const std::function<void()>& meanwhile = {}) {
    WalkQueue queue;
    std::thread lister([&] {
      WalkListener listener;
      listener.onFile = [&](const std::string& path, const std::optional<platform::FileStatus>& status) {
        queue.Push({path, status, {}});
      };
      listener.onArchive = [&](const std::string& path) { queue.Push({path, std::nullopt, {}, true}); };
      listener.onUnreadableFolder = [&](const std::string& unreadable, const std::string& whyNot) {
        queue.Push({unreadable, std::nullopt, whyNot});
      };
      WalkFolder(*fileSystem_, folder, listener, cancelled_);
      queue.Close();
    });
    if (meanwhile) meanwhile();
    RowId firstNew = 0;  // rows from this id on came during the walk
    std::unordered_set<RowId> met;  // the rows of earlier files that the walk met
    {
      const std::lock_guard lock(mutex_);
      firstNew = nextId_;
      met.reserve(entries_.size());
    }
    std::unordered_set<std::string> metArchives;
    std::vector<WalkedFile> batch;
    while (queue.Take(batch)) {
      bool queued = false;
      {
        const std::lock_guard lock(mutex_);  // once a batch: the window takes its changes meanwhile
        for (const WalkedFile& file : batch)
          if (!file.archive && file.whyNot.empty()) queued |= FoundLocked(file.path, file.status, met);
      }
      if (queued) jobsReady_.notify_all();
      for (const WalkedFile& file : batch) {
        if (file.archive) {
          metArchives.insert(file.path);
          FoundArchive(file.path);
        } else if (!file.whyNot.empty()) {
          AddMessage("Cannot read the folder " + DisplayTextOf(file.path) + ": " + DisplayTextOf(file.whyNot));
        }
      }
    }
    lister.join();
    if (cancelled_) return;
    const std::lock_guard lock(mutex_);
    std::vector<RowId> gone;
    for (const auto& [id, entry] : entries_)
      // A member stays while its archive is there: the archive's reading decides on it.
      if (id < firstNew && !met.contains(id) &&
          !(entry.row.InArchive() && metArchives.contains(entry.row.archive)) && IsBelow(entry.row.path, folder))
        gone.push_back(id);
    for (const RowId id : gone) RemoveLocked(id);
    std::vector<std::string> goneArchives;
    for (const auto& [path, archive] : archives_)
      if (!metArchives.contains(path) && IsBelow(path, folder)) goneArchives.push_back(path);
    for (const std::string& path : goneArchives) ForgetArchiveLocked(path);
  }

  /// An archive met by the walk: its members' rows stand while it is unchanged; else it is
  /// read again.
  void FoundArchive(const std::string& path) {
    const std::optional<platform::FileStatus> status = fileSystem_->StatusOf(path);
    {
      const std::lock_guard lock(mutex_);
      if (const auto known = archives_.find(path); known != archives_.end() && status &&
                                                    SameArchiveStatus(known->second, *status)) {
        std::vector<std::string> members;
        for (const auto& [id, entry] : entries_)
          if (entry.row.archive == path) members.push_back(entry.row.path);
        if (MemberSum(members) == known->second.members) {
          progress_.found += static_cast<std::int64_t>(members.size());
          progress_.examined += static_cast<std::int64_t>(members.size());
          return;
        }
      }
      jobs_.push_back(ArchiveJob{path, status.value_or(platform::FileStatus{})});
      ++pendingExaminations_;
      progress_.finished = false;
    }
    jobsReady_.notify_one();
  }

  /// Removes the rows of an archive's members, and the archive from the cache.
  void ForgetArchiveLocked(const std::string& path) {
    std::vector<RowId> gone;
    for (const auto& [id, entry] : entries_)
      if (entry.row.archive == path) gone.push_back(id);
    for (const RowId id : gone) RemoveLocked(id);
    if (archives_.erase(path) > 0) removedArchives_.push_back(path);
  }

  /// A file met by the walk: its row stands when the file is unchanged, else it is queued
  /// for examination (true then).
  bool FoundLocked(const std::string& path, const std::optional<platform::FileStatus>& status,
                   std::unordered_set<RowId>& met) {
    ++progress_.found;
    if (const auto known = idOfPath_.find(path); known != idOfPath_.end()) {
      const Entry& entry = entries_.at(known->second);
      met.insert(known->second);
      if (status && SameFileStatus(entry.row, *status)) {
        ++progress_.examined;
        return false;
      }
    }
    jobs_.push_back(ExamineJob{path, status.value_or(platform::FileStatus{})});
    ++pendingExaminations_;
    progress_.finished = false;
    return true;
  }

  // ---- the workers ----

  void WorkerLoop() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        jobsReady_.wait(lock, [this] { return stopping_ || !jobs_.empty() || !identifyJobs_.empty(); });
        if (stopping_) return;
        // Rows and thumbnails first: what the window shows; the digests of sameness after.
        std::deque<Job>& queue = !jobs_.empty() ? jobs_ : identifyJobs_;
        job = std::move(queue.front());
        queue.pop_front();
      }
      if (auto* examine = std::get_if<ExamineJob>(&job))
        Examine(*examine);
      else if (auto* archive = std::get_if<ArchiveJob>(&job))
        ReadArchive(*archive);
      else if (auto* identify = std::get_if<IdentifyJob>(&job))
        Identify(*identify);
      else
        DrawThumbnail(std::get<ThumbnailJob>(job));
    }
  }

  void Examine(const ExamineJob& job) {
    // Where every thumbnail is wanted, the reading of the row draws them too, unless the
    // shared cache has them already.
    std::vector<ThumbnailSize> thumbnailSizes;
    {
      const std::lock_guard lock(mutex_);
      for (const ThumbnailSize size : {ThumbnailSize::Normal, ThumbnailSize::Large})
        if (everyThumbnail_[static_cast<std::size_t>(size)]) thumbnailSizes.push_back(size);
    }
    const std::string fileUri = thumbnailSizes.empty() ? std::string() : FileUriOf(AbsolutePathOf(job.path));
    const std::int64_t modifiedSeconds = job.status.modifiedNs / 1'000'000'000;
    std::vector<ReadyThumbnail> current;
    std::erase_if(thumbnailSizes, [&](ThumbnailSize size) {
      const std::string pngPath = ThumbnailPathOf(thumbnailFolder_, fileUri, size);
      if (!WasThumbnailThere(size, platform::FileNameOf(pngPath)) ||
          !IsCurrentThumbnail(pngPath, fileUri, modifiedSeconds))
        return false;
      current.push_back({0, size, pngPath});
      return true;
    });
    // The row first, with quick keys only: hashing every byte takes longer than the reading,
    // and the window shows the row without the digests. IdentifyJob follows for the rows
    // whose keys meet another's; most rows of a library meet none.
    examine::Examination examination =
        examine::Examine(job.path, *fileSystem_, {},
                         thumbnailSizes.empty() ? examine::Drawing::CountsOnly : examine::Drawing::Pictures,
                         examine::Identify::QuickKeys);
    std::vector<ReadyThumbnail> drawn = std::move(current);
    if (examination.Valid())
      for (const ThumbnailSize size : thumbnailSizes)
        drawn.push_back(
            {0, size, WriteThumbnail(examination.pictures->Combined, fileUri, modifiedSeconds, size, thumbnailFolder_)});
    CollectionRow row = RowOfExamination(examination, root_);
    // Only Warcraft II files hold a map; foreign files are never grouped, as in tarvik-info.
    const bool identify = !examination.readError && examination.result && IsWarcraftVerdict(*examination.result);
    row.modifiedNs = job.status.modifiedNs;
    row.inode = job.status.inode;
    if (!examination.result || *examination.result == TReadResult::CannotOpen) row.fileSize = job.status.size;
    // A file that vanished before it could be read leaves no row.
    const bool vanished = examination.result == TReadResult::CannotOpen && !fileSystem_->FileExists(job.path);
    {
      std::unique_lock lock(mutex_);
      if (vanished) {
        if (const auto known = idOfPath_.find(job.path); known != idOfPath_.end()) RemoveLocked(known->second);
      } else {
        const bool hasMinimap = row.HasMinimap();
        const RowId id =
            PutLocked(std::move(row), std::nullopt, identify ? std::move(examination.identity) : std::nullopt);
        if (hasMinimap)
          for (ReadyThumbnail& thumbnail : drawn) {
            thumbnail.id = id;
            thumbnails_.push_back(std::move(thumbnail));
          }
        IdentifyWhereKeysMeetLocked(id);
      }
      ++progress_.examined;
      --pendingExaminations_;
      CheckSettledLocked(lock);
    }
    Notify();
  }

  /// Whether the shared cache held a thumbnail named `name` of `size` when a reading first
  /// drew every thumbnail: a reading looks into a thumbnail only where one was. A failed
  /// look-up of each name, in a folder that the other workers are adding to, had cost more
  /// than indexing the thumbnail's colours. One that appears later is drawn again, the same.
  bool WasThumbnailThere(ThumbnailSize size, const std::string& name) {
    const auto index = static_cast<std::size_t>(size);
    std::call_once(thumbnailsListed_[index],
                   [&] { thumbnailsThere_[index] = ThumbnailNamesIn(thumbnailFolder_, size); });
    return thumbnailsThere_[index].contains(name);
  }

  /// Reads every map of an archive, in the archive's own order, in one pass through it (as
  /// tarvik-info -r does: members in memory, never extracted, none read past the largest user
  /// file). Members that cannot be read are rows that say why; an archive that cannot be
  /// read to its end is a message, with rows for the members before the damage.
  void ReadArchive(const ArchiveJob& job) {
    platform::ArchiveFileSystem archiveFiles(*fileSystem_, static_cast<std::size_t>(kLargestUserFile));
    std::optional<std::string> problem;
    std::unordered_set<std::string> read;
    bool complete = false;
    try {
      const platform::ArchiveListing listing = archiveFiles.List(job.path);
      // An empty file is an archive being written, not a damaged one: its change follows.
      problem = job.status.size == 0 ? std::nullopt : listing.problem;
      const std::vector<platform::ArchiveMember> members = MapMembers(listing);
      {
        const std::lock_guard lock(mutex_);
        progress_.found += static_cast<std::int64_t>(members.size());
      }
      complete = true;
      for (const platform::ArchiveMember& member : members) {
        if (cancelled_) {
          complete = false;
          break;
        }
        const std::string path = platform::JoinMemberPath(job.path, member.name);
        read.insert(path);
        // A member is identified in full while it is read (reading it again means going
        // through its archive again), and its quick keys kept for the files that meet it.
        examine::Examination examination =
            examine::Examine(path, archiveFiles, {}, examine::Drawing::CountsOnly, examine::Identify::QuickKeys,
                             [](const MapIdentity&) { return true; });
        CollectionRow row = RowOfExamination(examination, root_);
        row.archive = job.path;
        SetRowPath(row, path, root_);
        row.modifiedNs = job.status.modifiedNs;
        row.inode = job.status.inode;
        if (!examination.result || *examination.result == TReadResult::CannotOpen)
          row.fileSize = member.size.value_or(0);
        std::optional<MapIdentity> identity, quickKeys;
        if (!examination.readError && examination.result && IsWarcraftVerdict(*examination.result)) {
          identity = std::move(examination.fullIdentity);
          quickKeys = std::move(examination.identity);
        }
        const std::lock_guard lock(mutex_);
        IdentifyWhereKeysMeetLocked(PutLocked(std::move(row), std::move(identity), std::move(quickKeys)));
        ++progress_.examined;
      }
    } catch (const platform::ReadError& error) {
      // The disk under the archive failed: its rows stay as they were, for the next opening.
      problem = error.what();
      complete = false;
    }
    archiveFiles.CloseArchive();
    if (problem) AddMessage("Cannot read the archive " + DisplayTextOf(job.path) + ": " + DisplayTextOf(*problem));
    {
      std::unique_lock lock(mutex_);
      if (complete) {
        std::vector<RowId> gone;
        for (const auto& [id, entry] : entries_)
          if (entry.row.archive == job.path && !read.contains(entry.row.path)) gone.push_back(id);
        for (const RowId id : gone) RemoveLocked(id);
        // A damaged archive is read again at the next opening, which says so again.
        if (!problem) {
          const CachedArchive archive{job.path, job.status.size, job.status.modifiedNs, job.status.inode,
                                      MemberSum({read.begin(), read.end()})};
          archives_[job.path] = archive;
          unstoredArchives_.push_back(archive);
        }
      }
      --pendingExaminations_;
      CheckSettledLocked(lock);
    }
    Notify();
  }

  void Identify(const IdentifyJob& job) {
    std::optional<MapIdentity> identity;
    try {
      if (const auto file = fileSystem_->OpenForReading(job.path)) {
        identity = IdentifyMap(platform::ReadFileBytes(*file, kLargestUserFile).span());
      }
    } catch (const platform::ReadError&) {
      // A file that cannot be read again stays out of the groups; its row says what it is.
    }
    std::unique_lock lock(mutex_);
    const auto found = entries_.find(job.id);
    if (found != entries_.end() && found->second.row.path == job.path && identity) {
      found->second.identity = std::move(identity);
      groupsStale_ = true;
      unstored_.insert(job.id);
    }
    --pendingExaminations_;
    CheckSettledLocked(lock);
    lock.unlock();
    Notify();  // the last digest settles the groups: the window hears of them and of the end
  }

  /// Queues the digests of the row `id` where its quick keys meet another row's, and those
  /// of that other row where it has none yet: a row that meets no other is never hashed in
  /// full. The first row of each key stands for the key.
  void IdentifyWhereKeysMeetLocked(RowId id) {
    const Entry& entry = entries_.at(id);
    if (!entry.quickKeys) return;
    const auto [found, added] =
        keysMet_.try_emplace(examine::KeyOf(*entry.quickKeys, examine::Sameness::Terrain), KeyMet{id});
    if (added) return;
    KeyMet& key = found->second;
    if (key.first != id) key.met = true;
    if (!key.met) return;  // the first row again, changed: still alone with its key
    AskIdentityLocked(id);
    if (key.first != id && entries_.contains(key.first)) AskIdentityLocked(key.first);
  }

  void AskIdentityLocked(RowId id) {
    Entry& entry = entries_.at(id);
    if (entry.identity || entry.identityAsked) return;
    entry.identityAsked = true;
    identifyJobs_.push_back(IdentifyJob{id, entry.row.path});
    ++pendingExaminations_;
    jobsReady_.notify_one();
  }

  /// Adds the row of a path, or replaces the row that path has, keeping its id.
  RowId PutLocked(CollectionRow row, std::optional<MapIdentity> identity, std::optional<MapIdentity> quickKeys) {
    const auto known = idOfPath_.find(row.path);
    if (known != idOfPath_.end()) {
      Entry& entry = entries_.at(known->second);
      row.id = known->second;
      row.sameBytesGroup = entry.row.sameBytesGroup;
      row.sameMapGroup = entry.row.sameMapGroup;
      row.sameTerrainGroup = entry.row.sameTerrainGroup;
      entry = Entry{std::move(row), std::move(identity), std::move(quickKeys)};
      groupsStale_ = true;
      changed_.insert(known->second);
      unstored_.insert(known->second);
      return known->second;
    }
    const RowId id = nextId_++;
    row.id = id;
    idOfPath_[row.path] = id;
    entries_.emplace(id, Entry{std::move(row), std::move(identity), std::move(quickKeys)});
    groupsStale_ = true;
    added_.insert(id);
    addedOrder_.push_back(id);
    unstored_.insert(id);
    return id;
  }

  void RemoveLocked(RowId id) {
    const auto found = entries_.find(id);
    if (found == entries_.end()) return;
    removedPaths_.push_back(found->second.row.path);
    idOfPath_.erase(found->second.row.path);
    entries_.erase(found);
    groupsStale_ = true;
    unstored_.erase(id);
    if (added_.erase(id) == 0) removed_.insert(id);  // a row the window never saw needs no removal
    changed_.erase(id);
  }

  /// When the walk is done and nothing waits to be examined: the sameness groups, the
  /// cache, and the progress says finished.
  void CheckSettledLocked(std::unique_lock<std::mutex>& lock) {
    // Cancelled, the examinations under way still end before the rows are settled.
    if (pendingExaminations_ > 0 || !(walkDone_ || cancelled_)) return;
    // A second opening that found every file unchanged has its groups from the cache.
    if (groupsStale_) AssignSamenessLocked(true);
    progress_.walking = false;
    progress_.finished = true;
    StoreLocked(lock);
  }

  void AssignSamenessLocked(bool reportChanges) {
    std::vector<RowId> ids;
    std::vector<const MapIdentity*> identities;
    ids.reserve(entries_.size());
    identities.reserve(entries_.size());
    for (const auto& [id, entry] : entries_) {
      ids.push_back(id);
      identities.push_back(entry.identity ? &*entry.identity : nullptr);
    }
    const std::vector<SamenessGroups> groups = sameness_.Number(identities);
    for (std::size_t i = 0; i < ids.size(); ++i) {
      CollectionRow& row = entries_.at(ids[i]).row;
      const SamenessGroups now{row.sameBytesGroup, row.sameMapGroup, row.sameTerrainGroup};
      if (now == groups[i]) continue;
      row.sameBytesGroup = groups[i].bytes;
      row.sameMapGroup = groups[i].map;
      row.sameTerrainGroup = groups[i].terrain;
      if (reportChanges) changed_.insert(ids[i]);
    }
    groupsStale_ = false;
  }

  /// Writes the rows read since the last store, outside the lock (the database may wait
  /// for a second Tarvik); a failure is a message and the cache is given up.
  void StoreLocked(std::unique_lock<std::mutex>& lock) {
    if (!cache_ || storing_ ||
        (unstored_.empty() && removedPaths_.empty() && unstoredArchives_.empty() && removedArchives_.empty()))
      return;
    storing_ = true;
    std::vector<CachedFile> files;
    files.reserve(unstored_.size());
    for (const RowId id : unstored_) {
      const Entry& entry = entries_.at(id);
      files.push_back({entry.row, entry.identity, entry.quickKeys});
    }
    std::vector<std::string> removed = std::move(removedPaths_);
    std::vector<CachedArchive> archives = std::move(unstoredArchives_);
    std::vector<std::string> removedArchives = std::move(removedArchives_);
    unstored_.clear();
    removedPaths_.clear();
    unstoredArchives_.clear();
    removedArchives_.clear();
    lock.unlock();
    std::string message;
    const bool stored = cache_->Store(files, removed, message, archives, removedArchives);
    lock.lock();
    storing_ = false;
    if (!stored) {
      messages_.push_back(message);
      cache_.reset();
    }
  }

  // ---- thumbnails ----

  void DrawThumbnail(const ThumbnailJob& job) {
    std::string path;
    std::int64_t modifiedNs = 0;
    bool member = false;
    {
      const std::lock_guard lock(mutex_);
      const auto found = entries_.find(job.id);
      if (found == entries_.end()) {
        --progress_.thumbnailsWaiting;
        thumbnails_.push_back({job.id, job.size, ""});
        return;
      }
      path = found->second.row.path;
      modifiedNs = found->second.row.modifiedNs;
      member = found->second.row.InArchive();
    }
    std::string png;
    if (member) {
      // A member has no URI a file manager knows: its thumbnail goes to Tarvik's own cache,
      // named in the same way (the '!' escaped) and dated by its archive.
      platform::ArchiveFileSystem archiveFiles(*fileSystem_, static_cast<std::size_t>(kLargestUserFile));
      try {
        png = ProvideThumbnail(archiveFiles, path, FileUriOf(AbsolutePathOf(path)), modifiedNs / 1'000'000'000,
                               job.size, memberThumbnailFolder_);
      } catch (const platform::ReadError&) {
        // The disk under the archive failed: no thumbnail.
      }
    } else {
      png = ProvideThumbnail(*fileSystem_, path, FileUriOf(AbsolutePathOf(path)), modifiedNs / 1'000'000'000,
                             job.size, thumbnailFolder_);
    }
    {
      const std::lock_guard lock(mutex_);
      --progress_.thumbnailsWaiting;
      thumbnails_.push_back({job.id, job.size, png});
    }
    Notify();
  }

  // ---- the watch, on its thread ----

  void ApplyWatchedChanges(const std::vector<platform::FolderChange>& changes) {
    using Kind = platform::FolderChange::Kind;
    {
      std::unique_lock lock(mutex_);
      cacheLoadedChanged_.wait(lock, [this] { return cacheLoaded_; });
    }
    for (const platform::FolderChange& change : changes) {
      if (cancelled_) return;
      switch (change.kind) {
        case Kind::FileAdded:
        case Kind::FileChanged:
          if (IsCollectionFileName(platform::FileNameOf(change.path))) Reexamine(change.path);
          else if (platform::IsArchiveName(platform::FileNameOf(change.path))) RereadArchive(change.path);
          break;
        case Kind::FileRemoved: {
          const std::lock_guard lock(mutex_);
          if (const auto known = idOfPath_.find(change.path); known != idOfPath_.end()) RemoveLocked(known->second);
          ForgetArchiveLocked(change.path);
          break;
        }
        case Kind::FileRenamed:
          Rename(change.path, change.newPath);
          break;
        case Kind::FolderAdded:
          WalkAll(change.path);
          break;
        case Kind::FolderRemoved: {
          const std::lock_guard lock(mutex_);
          std::vector<RowId> gone;
          for (const auto& [id, entry] : entries_)
            if (IsBelow(entry.row.path, change.path)) gone.push_back(id);
          for (const RowId id : gone) RemoveLocked(id);
          std::vector<std::string> goneArchives;
          for (const auto& [path, archive] : archives_)
            if (IsBelow(path, change.path)) goneArchives.push_back(path);
          for (const std::string& path : goneArchives) ForgetArchiveLocked(path);
          break;
        }
        case Kind::Rescan:
          AddMessage("Changes came too fast to follow; the folder was read again.");
          WalkAll(root_);
          break;
      }
    }
    {
      std::unique_lock lock(mutex_);
      CheckSettledLocked(lock);
    }
    Notify();
  }

  void Reexamine(const std::string& path) {
    const std::optional<platform::FileStatus> status = fileSystem_->StatusOf(path);
    {
      const std::lock_guard lock(mutex_);
      if (!status) {
        if (const auto known = idOfPath_.find(path); known != idOfPath_.end()) RemoveLocked(known->second);
        return;
      }
      jobs_.push_back(ExamineJob{path, *status});
      ++pendingExaminations_;
      ++progress_.found;
      progress_.finished = false;
    }
    jobsReady_.notify_one();
  }

  /// An archive added or written: read again, whatever the cache says.
  void RereadArchive(const std::string& path) {
    const std::optional<platform::FileStatus> status = fileSystem_->StatusOf(path);
    {
      const std::lock_guard lock(mutex_);
      if (!status) {
        ForgetArchiveLocked(path);
        return;
      }
      jobs_.push_back(ArchiveJob{path, *status});
      ++pendingExaminations_;
      progress_.finished = false;
    }
    jobsReady_.notify_one();
  }

  void Rename(const std::string& from, const std::string& to) {
    // An archive renamed is an archive gone and one added: its members' names change.
    if (platform::IsArchiveName(platform::FileNameOf(from)) || platform::IsArchiveName(platform::FileNameOf(to))) {
      {
        const std::lock_guard lock(mutex_);
        ForgetArchiveLocked(from);
      }
      if (platform::IsArchiveName(platform::FileNameOf(to))) RereadArchive(to);
      if (!IsCollectionFileName(platform::FileNameOf(from)) && !IsCollectionFileName(platform::FileNameOf(to))) return;
    }
    const bool wanted = IsCollectionFileName(platform::FileNameOf(to));
    {
      const std::lock_guard lock(mutex_);
      const auto known = idOfPath_.find(from);
      if (known != idOfPath_.end()) {
        const RowId id = known->second;
        if (!wanted) {
          RemoveLocked(id);
          return;
        }
        removedPaths_.push_back(from);
        idOfPath_.erase(known);
        if (const auto other = idOfPath_.find(to); other != idOfPath_.end()) RemoveLocked(other->second);
        Entry& entry = entries_.at(id);
        SetRowPath(entry.row, to, root_);
        idOfPath_[to] = id;
        changed_.insert(id);
        unstored_.insert(id);
        return;
      }
    }
    if (wanted) Reexamine(to);
  }

  // ---- telling the window ----

  void AddMessage(std::string message) {
    {
      const std::lock_guard lock(mutex_);
      messages_.push_back(std::move(message));
    }
    Notify();
  }

  /// Calls changesReady once for changes nobody has taken yet.
  void Notify() {
    std::function<void()> call;
    {
      const std::lock_guard lock(mutex_);
      if (notified_ || !changesReady_) return;
      if (added_.empty() && changed_.empty() && removed_.empty() && thumbnails_.empty() && messages_.empty() &&
          progress_ == lastProgressTold_)
        return;
      notified_ = true;
      lastProgressTold_ = progress_;
      call = changesReady_;
    }
    call();
  }

  std::string root_;
  IndexOptions options_;
  std::unique_ptr<SerializedFileSystem> serialized_;
  platform::FileSystem* fileSystem_ = nullptr;
  std::string cachePath_;
  std::string thumbnailFolder_;
  std::string memberThumbnailFolder_;
  unsigned threadCount_ = 1;
  std::unique_ptr<CollectionCache> cache_;

  mutable std::mutex mutex_;
  std::mutex watchMutex_;  ///< starting and stopping the watch
  std::condition_variable jobsReady_;
  std::deque<Job> jobs_;
  std::deque<Job> identifyJobs_;
  std::thread controller_;
  std::vector<std::thread> workers_;
  std::atomic<bool> cancelled_{false};
  bool stopping_ = false;
  bool started_ = false;
  bool walkDone_ = false;
  bool storing_ = false;
  std::int64_t pendingExaminations_ = 0;
  bool groupsStale_ = false;  ///< an identity came, changed or went since the groups were numbered
  bool cacheLoaded_ = false;  ///< the cached rows are in (or there are none); the watch may apply changes
  std::condition_variable cacheLoadedChanged_;
  std::array<bool, 2> everyThumbnail_{};  ///< by ThumbnailSize: RequestAllThumbnails was called
  /// The first row that had a quick key, and whether another row had it since.
  struct KeyMet {
    RowId first;
    bool met = false;
  };
  struct GroupKeyHash {
    std::size_t operator()(const examine::GroupKey& key) const {
      std::uint64_t first;  // a quick key's own 64 bits, or a digest's first
      std::memcpy(&first, key.digest.data(), sizeof first);
      return static_cast<std::size_t>(first ^ key.size ^ static_cast<std::uint64_t>(key.by));
    }
  };
  std::unordered_map<examine::GroupKey, KeyMet, GroupKeyHash> keysMet_;  ///< see IdentifyWhereKeysMeetLocked
  std::array<std::once_flag, 2> thumbnailsListed_;            ///< by ThumbnailSize
  std::array<std::unordered_set<std::string>, 2> thumbnailsThere_;  ///< see WasThumbnailThere

  std::unordered_map<RowId, Entry> entries_;
  std::unordered_map<std::string, RowId> idOfPath_;
  RowId nextId_ = 1;
  SamenessNumbering sameness_;
  std::unordered_set<RowId> unstored_;
  std::vector<std::string> removedPaths_;
  /// The archives whose members' rows are current, with their status when read.
  std::unordered_map<std::string, CachedArchive> archives_;
  std::vector<CachedArchive> unstoredArchives_;
  std::vector<std::string> removedArchives_;

  std::unordered_set<RowId> added_;
  std::vector<RowId> addedOrder_;
  std::unordered_set<RowId> changed_;
  std::set<RowId> removed_;
  std::vector<ReadyThumbnail> thumbnails_;
  std::vector<std::string> messages_;
  IndexProgress progress_;
  IndexProgress lastProgressTold_;
  bool notified_ = false;
  std::function<void()> changesReady_;
};

CollectionIndex::CollectionIndex(std::string rootFolder, IndexOptions options)
    : work_(std::make_unique<Work>(std::move(rootFolder), std::move(options))) {}
CollectionIndex::~CollectionIndex() = default;
void CollectionIndex::SetChangesReady(std::function<void()> changesReady) {
  work_->SetChangesReady(std::move(changesReady));
}
void CollectionIndex::Start() { work_->Start(); }
void CollectionIndex::Cancel() { work_->Cancel(); }
IndexChanges CollectionIndex::TakeChanges() { return work_->TakeChanges(); }
IndexProgress CollectionIndex::Progress() const { return work_->Progress(); }
std::vector<CollectionRow> CollectionIndex::Rows() const { return work_->Rows(); }
void CollectionIndex::RequestThumbnail(RowId id, ThumbnailSize size) { work_->RequestThumbnail(id, size); }
void CollectionIndex::RequestAllThumbnails(ThumbnailSize size) { work_->RequestAllThumbnails(size); }
const std::string& CollectionIndex::RootFolder() const { return work_->RootFolder(); }
std::string CollectionIndex::CachePath() const { return work_->CachePath(); }

}  // namespace tarvik::collection
