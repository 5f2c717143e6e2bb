/*
 * Keeps the rows of examined files and archives in a SQLite database that may be thrown away at
 * need. Opening runs a chain of checks; a damaged or outdated database is deleted and made once
 * more, while a busy or otherwise failing one gives no cache. Loading reads the rows below one
 * folder, and storing writes a set of changes in one transaction. The calls share one connection
 * and take no lock here, so a caller with several threads must keep them from overlapping.
 */
#include "collection/collection_cache.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/archive_reading.h"
#include "platform/native_path.h"
#include "platform/whole_file_write.h"

namespace tarvik::collection {
namespace {

/// How long a write waits for a second Tarvik that holds the database, before the index
/// goes on without the cache.
constexpr int kBusyTimeoutMs = 2000;

// Made as written here, and checked against what SQLite makes of it (ExpectedSchema): a
// database with any other table, index, view or trigger is not ours to trust.
constexpr const char* kCreateTables =
    "CREATE TABLE files ("
    " path BLOB PRIMARY KEY, size INTEGER, modified INTEGER, inode INTEGER,"
    " verdict INTEGER, error TEXT, damage_id TEXT, damage_text TEXT, description TEXT, era TEXT,"
    " tileset INTEGER, map_size INTEGER, human_players INTEGER, version INTEGER, needs_expansion INTEGER,"
    " gold_mines INTEGER, gold_total INTEGER, file_size INTEGER,"
    " bytes_digest BLOB, map_digest BLOB, terrain_digest BLOB, archive BLOB, quick_keys BLOB) WITHOUT ROWID;"
    "CREATE TABLE archives (path BLOB PRIMARY KEY, size INTEGER, modified INTEGER, inode INTEGER, members INTEGER)"
    " WITHOUT ROWID";

// The order is a contract: Load reads these 23 columns by position from 0, Store binds them from
// 1. A column added in the middle shifts both sets of numbers and needs another placeholder in
// Store.
constexpr const char* kColumns =
    "path, size, modified, inode, verdict, error, damage_id, damage_text, description, era, tileset, map_size,"
    " human_players, version, needs_expansion, gold_mines, gold_total, file_size, bytes_digest, map_digest,"
    " terrain_digest, archive, quick_keys";

// Sorted, so that the comparison does not depend on the order in which things were made. SQLite
// leaves sql NULL for indexes it makes by itself, hence the coalesce.
constexpr const char* kSchemaQuery =
    "SELECT type, name, tbl_name, coalesce(sql, '') FROM sqlite_schema ORDER BY type, name";

// Owns one prepared statement and finalizes it at the end of its scope. When preparing fails the
// object tests false, and the database handle holds the reason.
struct Statement {
  sqlite3_stmt* statement = nullptr;
  Statement(sqlite3* database, const char* sql) { sqlite3_prepare_v2(database, sql, -1, &statement, nullptr); }
  ~Statement() { sqlite3_finalize(statement); }
  explicit operator bool() const { return statement != nullptr; }
};

// The side files go too, since SQLite could otherwise apply a left-over journal to the new
// database of the same name.
void DeleteDatabaseFiles(const std::string& path) {
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) ::unlink((path + suffix).c_str());
}

std::string ErrorOf(sqlite3* database) { return database ? sqlite3_errmsg(database) : "out of memory"; }

// The codes that let Open delete the file. The comparison needs primary result codes, which is why
// OpenChecked switches the extended ones off.
bool IsDamage(int code) { return code == SQLITE_CORRUPT || code == SQLITE_NOTADB || code == SQLITE_FORMAT; }

bool IsBusy(int code) { return code == SQLITE_BUSY || code == SQLITE_LOCKED; }

/// What went wrong, as the status bar says it.
std::string WithoutCacheText(const std::string& reason) {
  return "The collection cache cannot be used (" + reason + "); maps are read without it.";
}

std::string Text(sqlite3_stmt* statement, int column) {
  // The text is fetched before its length, because fetching may convert the value and the length
  // must be that of the converted form. NULL becomes an empty string.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

std::optional<Sha256::Digest> Digest(sqlite3_stmt* statement, int column) {
  Sha256::Digest digest{};
  if (sqlite3_column_bytes(statement, column) != static_cast<int>(digest.size())) return std::nullopt;
  std::memcpy(digest.data(), sqlite3_column_blob(statement, column), digest.size());
  return digest;
}

// Quick keys as one blob, as much of them as the index meets rows by: the quick key of a
// map's terrain, or the size and the quick key of the bytes of a file without a map.
constexpr std::size_t kQuickKey = 8;

// Packs the keys into 8 or 16 bytes, and QuickKeys tells the two forms apart by length alone: 8 is
// a terrain key, 16 the file size followed by a bytes key. NULL stands for no keys and reads back
// with length 0.
void BindQuickKeys(sqlite3_stmt* statement, int column, const std::optional<MapIdentity>& keys) {
  std::string blob;
  if (keys && keys->terrain) {
    blob.assign(reinterpret_cast<const char*>(keys->terrain->data()), kQuickKey);
  } else if (keys) {
    const std::uint64_t size = keys->size;
    blob.assign(reinterpret_cast<const char*>(&size), sizeof size);
    blob.append(reinterpret_cast<const char*>(keys->bytes.data()), kQuickKey);
  } else {
    sqlite3_bind_null(statement, column);
    return;
  }
  // The blob is a local that ends before the statement is stepped, so SQLite must take its own
  // copy.
  sqlite3_bind_blob(statement, column, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
}

std::optional<MapIdentity> QuickKeys(sqlite3_stmt* statement, int column) {
  const auto length = static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
  const auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, column));
  MapIdentity keys;
  if (length == kQuickKey) {
    keys.terrain.emplace();
    std::memcpy(keys.terrain->data(), blob, kQuickKey);
  } else if (length == 8 + kQuickKey) {
    std::uint64_t size;
    std::memcpy(&size, blob, sizeof size);
    keys.size = static_cast<std::size_t>(size);
    std::memcpy(keys.bytes.data(), blob + 8, kQuickKey);
  } else {
    return std::nullopt;
  }
  return keys;
}

void BindDigest(sqlite3_stmt* statement, int column, const std::optional<Sha256::Digest>& digest) {
  if (digest)
    sqlite3_bind_blob(statement, column, digest->data(), static_cast<int>(digest->size()), SQLITE_TRANSIENT);
  else
    sqlite3_bind_null(statement, column);
}

/// The rows of sqlite_schema, one text each.
std::vector<std::string> SchemaOf(sqlite3* database, int& code) {
  std::vector<std::string> schema;
  sqlite3_stmt* statement = nullptr;
  code = sqlite3_prepare_v2(database, kSchemaQuery, -1, &statement, nullptr);
  if (code != SQLITE_OK) return schema;
  while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
    std::string entry;
    // Each column is ended by a separator, so that text cannot move from one column to the next
    // and still give the same entry.
    for (int column = 0; column < 4; ++column) entry += Text(statement, column) + '\x1f';
    schema.push_back(std::move(entry));
  }
  sqlite3_finalize(statement);
  // The normal end of the rows becomes SQLITE_OK. With any other code the list may be partial, and
  // the caller must not use it.
  if (code == SQLITE_DONE) code = SQLITE_OK;
  return schema;
}

/// What sqlite_schema holds in a database of ours: the tables made once in memory.
const std::vector<std::string>& ExpectedSchema() {
  // Made once per process, on first use. The definitions are compared as text, so even a changed
  // space inside one makes existing databases differ; without a new kSchemaVersion they are then
  // reported as damaged, not as outdated.
  static const std::vector<std::string> schema = [] {
    sqlite3* database = nullptr;
    sqlite3_open_v2(":memory:", &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(database, kCreateTables, nullptr, nullptr, nullptr);
    int code = SQLITE_OK;
    std::vector<std::string> made = SchemaOf(database, code);
    sqlite3_close(database);
    return made;
  }();
  return schema;
}

/// Opens the database and checks it: the version, the table, a quick check of the pages.
/// SQLITE_OK, or the code of the first failure.
int OpenChecked(const std::string& path, sqlite3*& database, bool& outdated) {
  // A file that is no database may show up only at the first statement below. After a failure the
  // handle can still be set: the caller reads the error from it and closes it.
  int code = sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (code != SQLITE_OK) return code;
  sqlite3_busy_timeout(database, kBusyTimeoutMs);
  sqlite3_extended_result_codes(database, 0);
  // The file may have been made by anyone: its schema runs no function of ours, and writing
  // to it cannot go behind SQLite's back.
  sqlite3_db_config(database, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(database, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  int version = -1;
  {
    // The blocks finalize each check before the next step, so none keeps a read open while the
    // tables are made.
    Statement check(database, "PRAGMA user_version");
    if (!check) return sqlite3_errcode(database);
    code = sqlite3_step(check.statement);
    if (code != SQLITE_ROW) return code;
    version = sqlite3_column_int(check.statement, 0);
  }
  {
    // A healthy database answers with the single row ok; otherwise the first row already names a
    // problem, so one step is enough. As this precedes the version test, a file both old and
    // broken counts as damaged.
    Statement check(database, "PRAGMA quick_check");
    if (!check) return sqlite3_errcode(database);
    code = sqlite3_step(check.statement);
    if (code != SQLITE_ROW) return code;
    if (Text(check.statement, 0) != "ok") return SQLITE_CORRUPT;
  }
  // Version 0 means that none was set, and is left to the schema test. Any other foreign number,
  // higher ones included, sets outdated; that flag makes Open rebuild, since SQLITE_SCHEMA is not
  // among the damage codes.
  if (version != 0 && version != CollectionCache::kSchemaVersion) {
    outdated = true;
    return SQLITE_SCHEMA;
  }
  std::vector<std::string> schema = SchemaOf(database, code);
  if (code != SQLITE_OK) return code;
  if (version == 0 && schema.empty()) {
    // A new database: its tables are made.
    code = sqlite3_exec(database,
                        (std::string(kCreateTables) + "; PRAGMA user_version = " +
                         std::to_string(CollectionCache::kSchemaVersion))
                            .c_str(),
                        nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return code;
    schema = SchemaOf(database, code);
    if (code != SQLITE_OK) return code;
  }
  // Tables missing or changed, or things of others beside them: not a cache of ours.
  if (schema != ExpectedSchema()) return SQLITE_CORRUPT;
  return SQLITE_OK;
}

}  // namespace

std::uint64_t MemberSum(std::vector<std::string> paths) {
  std::sort(paths.begin(), paths.end());
  // FNV-1a over the paths, each ended by a NUL: the same on every machine and version.
  std::uint64_t sum = 14695981039346656037ull;
  // Sorting made the sum independent of the given order. The NUL keeps the borders between paths,
  // so ab, c and a, bc differ. The cast stops bytes above 127 from being sign-extended where char
  // is signed. An empty list gives the start value.
  for (const std::string& path : paths)
    for (const char c : path + '\0') sum = (sum ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return sum;
}

std::string DefaultCacheFolder() {
  const char* cacheHome = std::getenv("XDG_CACHE_HOME");
  if (cacheHome && cacheHome[0] == '/') return platform::JoinPath(cacheHome, "tarvik");
  const char* home = std::getenv("HOME");
  return platform::JoinPath(platform::JoinPath(home ? home : "/tmp", ".cache"), "tarvik");
}

std::unique_ptr<CollectionCache> CollectionCache::Open(const std::string& path, std::string& message) {
  platform::MakeFolders(platform::ParentDirOf(path), 0700);
  sqlite3* database = nullptr;
  bool outdated = false;
  int code = OpenChecked(path, database, outdated);
  if (code == SQLITE_OK) return std::unique_ptr<CollectionCache>(new CollectionCache(database));
  // Copied before the close, because the text belongs to the handle.
  const std::string reason = ErrorOf(database);
  sqlite3_close(database);
  database = nullptr;
  // Asked before anything is deleted: a database that another process holds may be in good order.
  if (IsBusy(code)) {
    message = WithoutCacheText("in use by another Tarvik");
    return nullptr;
  }
  if (!outdated && !IsDamage(code)) {
    message = WithoutCacheText(reason);
    return nullptr;
  }
  // A damaged or outdated cache holds nothing worth keeping: it is made anew.
  DeleteDatabaseFiles(path);
  // There is one second try only. OpenChecked sets outdated but never clears it, so the flag still
  // tells below why the first try failed.
  code = OpenChecked(path, database, outdated);
  if (code != SQLITE_OK) {
    message = WithoutCacheText(ErrorOf(database));
    sqlite3_close(database);
    return nullptr;
  }
  message = outdated ? "The collection cache was from an older version of Tarvik; it is being rebuilt."
                     : "The collection cache was damaged; it is being rebuilt.";
  return std::unique_ptr<CollectionCache>(new CollectionCache(database));
}

CollectionCache::~CollectionCache() { sqlite3_close(database_); }

std::vector<CachedFile> CollectionCache::Load(const std::string& root, std::string& message) {
  std::vector<CachedFile> files;
  // The folder is selected as a range of bytes: for /maps the bounds are /maps/ and /maps0, as 0
  // is the byte after the slash. So /maps/a is inside and /maps2/a is not, and the primary key can
  // serve the search.
  const std::string low = platform::WithTrailingSeparator(root);
  std::string high = low;
  high.back() = static_cast<char>(high.back() + 1);  // every path that starts with `low` sorts below
  Statement select(database_, ("SELECT " + std::string(kColumns) + " FROM files WHERE path >= ? AND path < ?").c_str());
  if (!select) {
    message = WithoutCacheText(ErrorOf(database_));
    return files;
  }
  // Bound as blobs like the stored paths: SQLite sorts every text before every blob, so text
  // bounds would match nothing.
  sqlite3_bind_blob(select.statement, 1, low.data(), static_cast<int>(low.size()), SQLITE_TRANSIENT);
  sqlite3_bind_blob(select.statement, 2, high.data(), static_cast<int>(high.size()), SQLITE_TRANSIENT);
  int code = SQLITE_OK;
  while ((code = sqlite3_step(select.statement)) == SQLITE_ROW) {
    sqlite3_stmt* s = select.statement;
    CachedFile file;
    CollectionRow& row = file.row;
    row.path.assign(static_cast<const char*>(sqlite3_column_blob(s, 0)),
                    static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
    row.modifiedNs = sqlite3_column_int64(s, 2);
    row.inode = static_cast<std::uint64_t>(sqlite3_column_int64(s, 3));
    const int verdict = sqlite3_column_int(s, 4);
    // Store writes -1 for a file without a verdict, and a damaged database may hold any number;
    // both leave the verdict empty. The test takes CorruptedSavegame as the highest enumerator.
    if (verdict >= 0 && verdict <= static_cast<int>(TReadResult::CorruptedSavegame)) {
      row.verdict = static_cast<TReadResult>(verdict);
      row.verdictName = std::string(ReadResultName(*row.verdict));
    }
    row.error = Text(s, 5);
    row.damageId = Text(s, 6);
    row.damageText = Text(s, 7);
    row.description = Text(s, 8);
    row.era = Text(s, 9);
    row.tileset = sqlite3_column_int(s, 10);
    row.mapSize = sqlite3_column_int(s, 11);
    row.humanPlayers = sqlite3_column_int(s, 12);
    row.version = sqlite3_column_int(s, 13);
    row.needsExpansion = sqlite3_column_int(s, 14) != 0;
    row.goldMines = sqlite3_column_int(s, 15);
    row.goldTotal = sqlite3_column_int64(s, 16);
    row.fileSize = sqlite3_column_int64(s, 17);
    if (const auto bytes = Digest(s, 18)) file.identity = MapIdentity{*bytes, Digest(s, 19), Digest(s, 20)};
    file.quickKeys = QuickKeys(s, 22);
    if (sqlite3_column_type(s, 21) != SQLITE_NULL) {
      row.archive = Text(s, 21);
      // A member is named after its archive; a row that says otherwise is damage.
      if (!row.path.starts_with(platform::JoinMemberPath(row.archive, ""))) continue;
    }
    files.push_back(std::move(file));
  }
  // A failure halfway drops the rows read so far, so a caller never takes part of the folder for
  // the whole.
  if (code != SQLITE_DONE) {
    message = WithoutCacheText(ErrorOf(database_));
    files.clear();
  }
  return files;
}

std::vector<CachedArchive> CollectionCache::LoadArchives(const std::string& root, std::string& message) {
  std::vector<CachedArchive> archives;
  const std::string low = platform::WithTrailingSeparator(root);
  std::string high = low;
  high.back() = static_cast<char>(high.back() + 1);
  Statement select(database_, "SELECT path, size, modified, inode, members FROM archives WHERE path >= ? AND path < ?");
  if (!select) {
    message = WithoutCacheText(ErrorOf(database_));
    return archives;
  }
  sqlite3_bind_blob(select.statement, 1, low.data(), static_cast<int>(low.size()), SQLITE_TRANSIENT);
  sqlite3_bind_blob(select.statement, 2, high.data(), static_cast<int>(high.size()), SQLITE_TRANSIENT);
  int code = SQLITE_OK;
  while ((code = sqlite3_step(select.statement)) == SQLITE_ROW) {
    sqlite3_stmt* s = select.statement;
    CachedArchive archive;
    archive.path = Text(s, 0);
    archive.size = sqlite3_column_int64(s, 1);
    archive.modifiedNs = sqlite3_column_int64(s, 2);
    archive.inode = static_cast<std::uint64_t>(sqlite3_column_int64(s, 3));
    // SQLite integers are signed, so a large sum is stored as a negative number; the cast back
    // restores the same 64 bits, for example -1 to 2^64 - 1.
    archive.members = static_cast<std::uint64_t>(sqlite3_column_int64(s, 4));
    archives.push_back(std::move(archive));
  }
  if (code != SQLITE_DONE) {
    message = WithoutCacheText(ErrorOf(database_));
    archives.clear();
  }
  return archives;
}

// Deletions run before the inserts, so a path both removed and stored again in one call ends up
// stored. Every failure after BEGIN goes through fail, which undoes the transaction.
bool CollectionCache::Store(const std::vector<CachedFile>& files, const std::vector<std::string>& removedPaths,
                            std::string& message, const std::vector<CachedArchive>& archives,
                            const std::vector<std::string>& removedArchives) {
  const auto fail = [&] {
    // The message is read first, as the ROLLBACK would replace the last error.
    message = WithoutCacheText(ErrorOf(database_));
    sqlite3_exec(database_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  };
  // IMMEDIATE takes the write lock at once, so the wait for another writer, up to kBusyTimeoutMs,
  // happens here and not midway. When it fails there is no transaction to roll back.
  if (sqlite3_exec(database_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    message = WithoutCacheText(IsBusy(sqlite3_errcode(database_)) ? "in use by another Tarvik" : ErrorOf(database_));
    return false;
  }
  {
    Statement remove(database_, "DELETE FROM files WHERE path = ?");
    Statement removeArchive(database_, "DELETE FROM archives WHERE path = ?");
    if (!remove || !removeArchive) return fail();
    for (const auto& [statement, paths] : {std::pair{remove.statement, &removedPaths},
                                           std::pair{removeArchive.statement, &removedArchives}})
      for (const std::string& path : *paths) {
        sqlite3_bind_blob(statement, 1, path.data(), static_cast<int>(path.size()), SQLITE_STATIC);
        if (sqlite3_step(statement) != SQLITE_DONE) return fail();
        sqlite3_reset(statement);
      }
  }
  {
    Statement insert(database_,
                     "INSERT OR REPLACE INTO archives (path, size, modified, inode, members) VALUES (?,?,?,?,?)");
    if (!insert) return fail();
    for (const CachedArchive& archive : archives) {
      sqlite3_bind_blob(insert.statement, 1, archive.path.data(), static_cast<int>(archive.path.size()), SQLITE_STATIC);
      sqlite3_bind_int64(insert.statement, 2, archive.size);
      sqlite3_bind_int64(insert.statement, 3, archive.modifiedNs);
      sqlite3_bind_int64(insert.statement, 4, static_cast<sqlite3_int64>(archive.inode));
      sqlite3_bind_int64(insert.statement, 5, static_cast<sqlite3_int64>(archive.members));
      if (sqlite3_step(insert.statement) != SQLITE_DONE) return fail();
      sqlite3_reset(insert.statement);
    }
  }
  {
    Statement insert(database_, ("INSERT OR REPLACE INTO files (" + std::string(kColumns) +
                                 ") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                                    .c_str());
    if (!insert) return fail();
    sqlite3_stmt* s = insert.statement;
    // A reset keeps the old bindings, so all 23 parameters are bound for every file, with NULL
    // where there is no value; a skipped one would carry over the previous file's value.
    for (const CachedFile& file : files) {
      const CollectionRow& row = file.row;
      sqlite3_bind_blob(s, 1, row.path.data(), static_cast<int>(row.path.size()), SQLITE_STATIC);
      sqlite3_bind_int64(s, 2, row.fileSize);
      sqlite3_bind_int64(s, 3, row.modifiedNs);
      sqlite3_bind_int64(s, 4, static_cast<sqlite3_int64>(row.inode));
      sqlite3_bind_int(s, 5, row.verdict ? static_cast<int>(*row.verdict) : -1);
      const std::string* texts[] = {&row.error, &row.damageId, &row.damageText, &row.description, &row.era};
      // Parameters 6 to 10, in the order of kColumns: i = 0 is error, i = 4 is era.
      for (int i = 0; i < 5; ++i)
        sqlite3_bind_text(s, 6 + i, texts[i]->data(), static_cast<int>(texts[i]->size()), SQLITE_STATIC);
      sqlite3_bind_int(s, 11, row.tileset);
      sqlite3_bind_int(s, 12, row.mapSize);
      sqlite3_bind_int(s, 13, row.humanPlayers);
      sqlite3_bind_int(s, 14, row.version);
      sqlite3_bind_int(s, 15, row.needsExpansion ? 1 : 0);
      sqlite3_bind_int(s, 16, row.goldMines);
      sqlite3_bind_int64(s, 17, row.goldTotal);
      sqlite3_bind_int64(s, 18, row.fileSize);
      // BindDigest has SQLite copy the bytes, which is needed here: the optional made in this line
      // is gone before the step.
      BindDigest(s, 19, file.identity ? std::optional(file.identity->bytes) : std::nullopt);
      BindDigest(s, 20, file.identity ? file.identity->map : std::nullopt);
      BindDigest(s, 21, file.identity ? file.identity->terrain : std::nullopt);
      if (row.InArchive())
        sqlite3_bind_blob(s, 22, row.archive.data(), static_cast<int>(row.archive.size()), SQLITE_STATIC);
      else
        sqlite3_bind_null(s, 22);
      BindQuickKeys(s, 23, file.quickKeys);
      if (sqlite3_step(s) != SQLITE_DONE) return fail();
      sqlite3_reset(s);
    }
  }
  // The inserts count only from here on; a failed commit is rolled back, so the connection is not
  // left inside a transaction.
  if (sqlite3_exec(database_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
  return true;
}

}  // namespace tarvik::collection
