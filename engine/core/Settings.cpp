#include "engine/core/Settings.h"

#include <fmt/format.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <variant>
#include <vector>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// The variant index is what the kind column stores: never reorder.
using Value = std::variant<int, float, std::string>;

constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 5000;
// IF NOT EXISTS: a second copy starting at the same moment may have just created it.
constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS settings ("
    "name TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
    "PRAGMA user_version = {};"
    "COMMIT;";
// Files SQLite keeps beside the database; they belong to it and move with it.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

struct Store {
  std::mutex mutex;
  sqlite3* db = nullptr;
  std::string path;
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* erase = nullptr;
  sqlite3_stmt* eraseAll = nullptr;
  std::map<std::string, Value, std::less<>> memory;
  // Changes the file has not taken yet (none: deleted), newest over older; they are written
  // again at the next change, or at Close.
  std::map<std::string, std::optional<Value>, std::less<>> unsaved;
  bool unsavedDeleteAll = false;
  bool failing = false;   // the last write failed and has been reported
  std::string retryPath;  // a file kept as it is but not open: opened again at the next change

  ~Store() { CloseDb(); }

  void CloseDb() {
    for (sqlite3_stmt** s : {&put, &get, &erase, &eraseAll}) {
      sqlite3_finalize(*s);
      *s = nullptr;
    }
    sqlite3_close(db);
    db = nullptr;
    path.clear();
  }
};

Store& TheStore() {
  static Store store;
  return store;
}

// Statements are kept prepared; resetting right after use also ends the read transaction, so a
// lingering reader never holds back checkpoints.
struct ResetOnExit {
  sqlite3_stmt* stmt;
  ~ResetOnExit() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
};

void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  // A null pointer would bind SQL NULL instead of an empty string.
  sqlite3_bind_text(stmt, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                    SQLITE_STATIC);
}

// kBad only for a file SQLite itself calls damaged or not a database (or whose tables are
// not ours); a full disk, an I/O error or a read-only file says nothing about the file.
enum class Attempt { kOk, kBusy, kTransient, kBad };

Attempt Classify(int rc) {
  const int primary = rc & 0xff;
  // Another copy holding the file for too long, or no memory: the file itself may be fine.
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM) {
    return Attempt::kBusy;
  }
  if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) return Attempt::kBad;
  return Attempt::kTransient;
}

// Runs a statement without parameters and collects the first column of every row.
int QueryColumn(sqlite3* db, const char* sql, std::vector<std::string>* rows) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW) break;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    rows->emplace_back(text ? text : "");
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Leaves *problem empty when the schema is ours, and sets *fresh for a database that holds
// nothing yet. Returns the SQLite error that kept it from looking.
int CheckSchema(sqlite3* db, std::string* problem, bool* fresh) {
  std::vector<std::string> version, tables, columns;
  // One read transaction, so a copy creating the schema right now is seen whole or not at all.
  int rc = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = QueryColumn(db, "PRAGMA user_version", &version);
  if (rc == SQLITE_OK) {
    rc = QueryColumn(db, "SELECT name FROM sqlite_master WHERE type = 'table'", &tables);
  }
  if (rc == SQLITE_OK) {
    rc = QueryColumn(db, "SELECT name FROM pragma_table_info('settings')", &columns);
  }
  sqlite3_exec(db, rc == SQLITE_OK ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return rc;
  const std::string userVersion = version.empty() ? "0" : version[0];
  *fresh = tables.empty() && userVersion == "0";
  if (*fresh) return SQLITE_OK;
  if (columns != std::vector<std::string>{"name", "kind", "value"}) {
    *problem = columns.empty() ? "no settings table" : "unexpected columns in the settings table";
  } else if (userVersion != std::to_string(kSchemaVersion)) {
    *problem =
        fmt::format("unexpected schema version {} (expected {})", userVersion, kSchemaVersion);
  }
  return SQLITE_OK;
}

// Opens and checks the database, leaving it ready for use in *out.
Attempt TryOpen(const std::string& path, Store* out, std::string* why) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto fail = [&](int code) {
    if (why->empty()) *why = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    sqlite3_close(db);
    return Classify(code);
  };
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // A bad file must be moved aside as it is: closing must not fold its WAL into it.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  std::vector<std::string> check;
  rc = QueryColumn(db, "PRAGMA quick_check", &check);
  if (rc != SQLITE_OK) return fail(rc);
  if (check != std::vector<std::string>{"ok"}) {
    *why = fmt::format("failed its integrity check ({})", check.empty() ? "no result" : check[0]);
    return fail(SQLITE_CORRUPT);
  }
  bool fresh = false;
  rc = CheckSchema(db, why, &fresh);
  if (rc != SQLITE_OK) return fail(rc);
  if (!why->empty()) return fail(SQLITE_CORRUPT);
  if (sqlite3_db_readonly(db, "main") == 1) {
    *why = "the file is read-only";
    return fail(SQLITE_READONLY);
  }

  std::vector<std::string> mode;
  rc = QueryColumn(db, "PRAGMA journal_mode = WAL", &mode);
  if (rc == SQLITE_OK) {
    rc = sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
  }
  if (rc == SQLITE_OK && fresh) {
    const std::string create = fmt::format(kCreateSchema, kSchemaVersion);
    rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      *why = sqlite3_errmsg(db);
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
  }
  if (rc != SQLITE_OK) return fail(rc);
  if (mode != std::vector<std::string>{"wal"}) {
    // Still durable (synchronous is FULL), only slower and less friendly to a second copy.
    Log::Warning(fmt::format("settings: {} could not switch to WAL mode (journal mode is {})", path,
                             mode.empty() ? "unknown" : mode[0]));
  }

  const std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&out->put, "INSERT OR REPLACE INTO settings (name, kind, value) VALUES (?1, ?2, ?3)"},
      {&out->get, "SELECT kind, value FROM settings WHERE name = ?1"},
      {&out->erase, "DELETE FROM settings WHERE name = ?1"},
      {&out->eraseAll, "DELETE FROM settings"},
  };
  for (const auto& [stmt, sql] : statements) {
    rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
    if (rc == SQLITE_OK) continue;
    *why = sqlite3_errmsg(db);
    for (const auto& prepared : statements) {
      sqlite3_finalize(*prepared.first);
      *prepared.first = nullptr;
    }
    return fail(rc);
  }
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  out->db = db;
  out->path = path;
  return Attempt::kOk;
}

// Some lock conflicts (two copies creating the file at once) fail at once instead of waiting,
// so busy attempts are repeated for as long as a single statement would wait.
Attempt OpenPatiently(const std::string& path, Store* out, std::string* why) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
  for (;;) {
    why->clear();
    const Attempt result = TryOpen(path, out, why);
    if (result != Attempt::kBusy || std::chrono::steady_clock::now() >= deadline) return result;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// Renames the database and its companions to the first unused "<path>.corrupt-N".
bool MoveAside(const std::string& path, std::string* aside, std::string* why) {
  for (int n = 1; n < 100000; ++n) {
    const std::string target = fmt::format("{}.corrupt-{}", path, n);
    bool taken = Exists(target);
    for (const char* suffix : kCompanions) taken = taken || Exists(target + suffix);
    if (taken) continue;

    std::error_code ec;
    fs::rename(path, target, ec);
    for (const char* suffix : kCompanions) {
      if (ec) break;
      if (Exists(path + suffix)) fs::rename(path + suffix, target + suffix, ec);
    }
    if (ec) {
      *why = ec.message();
      return false;
    }
    *aside = target;
    return true;
  }
  *why = "no unused name left";
  return false;
}

void ReportError(const Store& s, std::string_view what) {
  Log::Error(fmt::format("settings: cannot {} in {}: {}", what, s.path, sqlite3_errmsg(s.db)));
}

// The entry in the kind column `kind` and the value column after it; nothing for a kind this
// build does not know.
std::optional<Value> ColumnValue(sqlite3_stmt* stmt, int kind) {
  switch (sqlite3_column_int(stmt, kind)) {
    case 0:
      return Value(sqlite3_column_int(stmt, kind + 1));
    case 1:
      // SQLite stores NaN as NULL.
      if (sqlite3_column_type(stmt, kind + 1) == SQLITE_NULL) return Value(std::nanf(""));
      return Value(static_cast<float>(sqlite3_column_double(stmt, kind + 1)));
    case 2: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, kind + 1));
      return Value(std::string(text ? text : "", sqlite3_column_bytes(stmt, kind + 1)));
    }
    default:
      return std::nullopt;
  }
}

// Every entry of a file that cannot be opened for writing, read as it lies on disk (what a
// closed run left), so this run still sees them. Best effort: nothing on failure.
void ReadSnapshot(const std::string& path, std::map<std::string, Value, std::less<>>* out) {
  sqlite3* db = nullptr;
  std::string uri = "file:";
  for (char c : path) {
    if (c == '%' || c == '#' || c == '?')
      uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    else
      uri += c;
  }
  uri += "?immutable=1";  // no locks, no WAL files: nothing is written beside it
  if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
      SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name, kind, value FROM settings", -1, &stmt, nullptr) ==
        SQLITE_OK) {
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (std::optional<Value> value = ColumnValue(stmt, 1))
          out->insert_or_assign(std::string(name ? name : "", sqlite3_column_bytes(stmt, 0)),
                                std::move(*value));
      }
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
}

bool Step(sqlite3_stmt* stmt) {
  ResetOnExit reset{stmt};
  return sqlite3_step(stmt) == SQLITE_DONE;
}

// Writes the unsaved changes in one transaction; false (the changes kept) when the file
// cannot take them.
bool WriteUnsaved(Store& s, std::string* why) {
  if (sqlite3_exec(s.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    *why = sqlite3_errmsg(s.db);
    return false;
  }
  bool ok = !s.unsavedDeleteAll || Step(s.eraseAll);
  for (auto it = s.unsaved.begin(); ok && it != s.unsaved.end(); ++it) {
    const auto& [name, value] = *it;
    if (!value) {
      BindText(s.erase, 1, name);
      ok = Step(s.erase);
      continue;
    }
    BindText(s.put, 1, name);
    sqlite3_bind_int(s.put, 2, static_cast<int>(value->index()));
    if (const int* i = std::get_if<int>(&*value)) {
      sqlite3_bind_int(s.put, 3, *i);
    } else if (const float* f = std::get_if<float>(&*value)) {
      sqlite3_bind_double(s.put, 3, *f);
    } else {
      BindText(s.put, 3, std::get<std::string>(*value));
    }
    ok = Step(s.put);
  }
  if (ok) ok = sqlite3_exec(s.db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok) {
    *why = sqlite3_errmsg(s.db);
    sqlite3_exec(s.db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  s.unsaved.clear();
  s.unsavedDeleteAll = false;
  return true;
}

// Writes what the file has not taken yet, opening the kept file again first when needed.
// A failure is reported once, until a write succeeds again.
void Flush(Store& s) {
  if (s.unsaved.empty() && !s.unsavedDeleteAll) return;
  std::string why;
  if (!s.db && !s.retryPath.empty()) {
    std::error_code ec;
    fs::create_directories(fs::path(s.retryPath).parent_path(), ec);
    const std::string path = s.retryPath;
    if (TryOpen(path, &s, &why) == Attempt::kOk) {
      s.retryPath.clear();
      s.memory.clear();
      Log::Info(fmt::format("settings: {} opened again", path));
    }
  }
  if (!s.db) return;
  if (WriteUnsaved(s, &why)) {
    if (s.failing) Log::Info(fmt::format("settings: the changes kept in memory are in {}", s.path));
    s.failing = false;
    return;
  }
  if (!s.failing) {
    Log::Error(
        fmt::format("settings: cannot write to {}: {}; keeping the changes in memory and "
                    "writing them again later",
                    s.path, why));
  }
  s.failing = true;
}

// A change to an entry (none: deleted).
void Change(std::string_view name, std::optional<Value> value) {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  if (!s.db && s.retryPath.empty()) {
    if (value)
      s.memory.insert_or_assign(std::string(name), std::move(*value));
    else if (const auto it = s.memory.find(name); it != s.memory.end())
      s.memory.erase(it);
    return;
  }
  s.unsaved.insert_or_assign(std::string(name), std::move(value));
  Flush(s);
}

void Put(std::string_view name, Value value) { Change(name, std::move(value)); }

// Nothing when the name is absent, or holds a kind this build does not know.
std::optional<Value> Fetch(std::string_view name) {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  if (const auto it = s.unsaved.find(name); it != s.unsaved.end()) return it->second;
  if (s.unsavedDeleteAll) return std::nullopt;
  if (!s.db) {
    const auto it = s.memory.find(name);
    if (it == s.memory.end()) return std::nullopt;
    return it->second;
  }
  ResetOnExit reset{s.get};
  BindText(s.get, 1, name);
  const int rc = sqlite3_step(s.get);
  if (rc != SQLITE_ROW) {
    if (rc != SQLITE_DONE) ReportError(s, fmt::format("read '{}'", name));
    return std::nullopt;
  }
  return ColumnValue(s.get, 0);
}

template <typename T, typename D>
T FetchAs(std::string_view name, D def) {
  const std::optional<Value> v = Fetch(name);
  if (v && std::holds_alternative<T>(*v)) return std::get<T>(*v);
  return T(def);
}

}  // namespace

void Settings::Open(const std::string& path) {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  s.CloseDb();
  s.memory.clear();
  s.unsaved.clear();
  s.unsavedDeleteAll = false;
  s.failing = false;
  s.retryPath.clear();
  constexpr const char* kInMemory = "keeping settings in memory for this run";
  constexpr const char* kLater = "keeping settings in memory and writing them when it can";

  std::error_code ec;
  const fs::path folder = fs::path(path).parent_path();
  if (!folder.empty()) fs::create_directories(folder, ec);
  if (ec) {
    Log::Error(fmt::format("settings: cannot create the folder {} for {}: {}; {}", folder.string(),
                           path, ec.message(), kLater));
    s.retryPath = path;
    return;
  }
  // SQLite would wait for ever reading a pipe.
  struct stat info {};
  if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    Log::Error(fmt::format("settings: {} is not a regular file; {}", path, kInMemory));
    return;
  }

  std::string why;
  const Attempt first = OpenPatiently(path, &s, &why);
  if (first == Attempt::kOk) return;
  if (first != Attempt::kBad || !Exists(path)) {
    // The file stays as it is: what it holds is read for this run, changes wait in memory.
    ReadSnapshot(path, &s.memory);
    s.retryPath = path;
    Log::Error(fmt::format("settings: cannot open {}: {}; {}", path, why, kLater));
    return;
  }

  std::string aside, moveWhy;
  if (!MoveAside(path, &aside, &moveWhy)) {
    Log::Error(fmt::format("settings: cannot open {}: {}; could not move it aside: {}; {}", path,
                           why, moveWhy, kInMemory));
    return;
  }
  std::string freshWhy;
  if (OpenPatiently(path, &s, &freshWhy) == Attempt::kOk) {
    Log::Error(fmt::format(
        "settings: cannot open {}: {}; moved it aside to {} and starting with empty settings", path,
        why, aside));
  } else {
    Log::Error(fmt::format(
        "settings: cannot open {}: {}; moved it aside to {} but cannot create a new one: {}; {}",
        path, why, aside, freshWhy, kInMemory));
  }
}

void Settings::Close() {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  Flush(s);
  if (s.failing || !s.retryPath.empty()) {
    if (!s.unsaved.empty() || s.unsavedDeleteAll)
      Log::Error(fmt::format(
          "settings: changes to {} entries could not be written to {} and are lost",
          s.unsaved.size() + (s.unsavedDeleteAll ? 1 : 0), s.db ? s.path : s.retryPath));
  }
  s.CloseDb();
  s.memory.clear();
  s.unsaved.clear();
  s.unsavedDeleteAll = false;
  s.failing = false;
  s.retryPath.clear();
}

std::string Settings::Path() {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  return s.path;
}

bool Settings::IsOpen() {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  return s.db != nullptr;
}

void Settings::SetInt(std::string_view name, int value) { Put(name, Value(value)); }

int Settings::GetInt(std::string_view name, int def) { return FetchAs<int>(name, def); }

void Settings::SetFloat(std::string_view name, float value) { Put(name, Value(value)); }

float Settings::GetFloat(std::string_view name, float def) { return FetchAs<float>(name, def); }

void Settings::SetString(std::string_view name, std::string_view value) {
  Put(name, Value(std::string(value)));
}

std::string Settings::GetString(std::string_view name, std::string_view def) {
  return FetchAs<std::string>(name, def);
}

bool Settings::HasKey(std::string_view name) {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  if (const auto it = s.unsaved.find(name); it != s.unsaved.end()) return it->second.has_value();
  if (s.unsavedDeleteAll) return false;
  if (!s.db) return s.memory.find(name) != s.memory.end();
  ResetOnExit reset{s.get};
  BindText(s.get, 1, name);
  const int rc = sqlite3_step(s.get);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) ReportError(s, fmt::format("read '{}'", name));
  return rc == SQLITE_ROW;
}

void Settings::DeleteKey(std::string_view name) { Change(name, std::nullopt); }

void Settings::DeleteAll() {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  s.memory.clear();
  if (!s.db && s.retryPath.empty()) return;
  s.unsaved.clear();
  s.unsavedDeleteAll = true;
  Flush(s);
}

}  // namespace engine
