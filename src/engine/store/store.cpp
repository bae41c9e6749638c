#include "engine/store/store.h"

#include <sqlite3.h>

#include <string>
#include <system_error>
#include <utility>

namespace vek::engine {

namespace fs = std::filesystem;

namespace {

// Written by kCreateSchema; a file with any other version is not ours. IMMEDIATE and IF NOT EXISTS
// let two instances that both found the file empty create it without clashing.
constexpr int kSchemaVersion = 1;
constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
    "PRAGMA user_version=1;"
    "COMMIT";
// Another game instance holds the lock only for the length of one tiny commit.
constexpr int kBusyTimeoutMs = 1000;

struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct Finalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

Statement Prepare(sqlite3* db, const char* sql, unsigned flags = 0) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v3(db, sql, -1, flags, &s, nullptr);
    return Statement(s);
}

/// Runs a query that yields one integer; nullopt on failure (the reason stays in sqlite3_errmsg).
std::optional<int> QueryInt(sqlite3* db, const char* sql) {
    Statement s = Prepare(db, sql);
    if (!s || sqlite3_step(s.get()) != SQLITE_ROW) return std::nullopt;
    return sqlite3_column_int(s.get(), 0);
}

/// Resets a statement when a call is done with it: the next call starts clean and no read lock lingers.
class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* s) : s_(s) {}
    ~ResetOnExit() { sqlite3_reset(s_); }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    sqlite3_stmt* s_;
};

int BindKey(sqlite3_stmt* s, std::string_view key) {
    // A null data pointer would bind SQL NULL, so an empty view is bound as "".
    return sqlite3_bind_text64(s, 1, key.empty() ? "" : key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
}

/// True when something is at `p`; false when nothing is or `p` cannot even be examined.
bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

/// True when SQLite failed because of what it found inside the file.
bool IsDamage(int code) {
    code &= 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

/// Renames `file` to the first free "<file>.damaged-<n>", so an earlier damaged copy is never replaced.
fs::path MoveAside(const fs::path& file, std::error_code& ec) {
    for (int n = 1;; ++n) {
        fs::path aside = file;
        aside += ".damaged-" + std::to_string(n);
        if (!Exists(aside)) {
            fs::rename(file, aside, ec);
            return aside;
        }
    }
}

}  // namespace

class KeyValueStore::Connection {
public:
    struct Failure {
        std::string reason;
        bool damaged = false;  ///< False when the file may be fine and must be left alone.
    };

    /// Opens `name` (a path or ":memory:"), checks it and prepares the statements; null on failure.
    /// A key store that can be read but not written opens with `readOnly` set.
    static std::unique_ptr<Connection> Open(const std::string& name, Failure& failure);

    /// Copies every key of this store into `to`; the number copied, or nullopt when they cannot be read.
    std::optional<int> CopyKeysTo(Connection& to) const;

    bool readOnly = false;
    std::unique_ptr<sqlite3, CloseDb> db;
    Statement get;
    Statement set;
    Statement del;
};

std::unique_ptr<KeyValueStore::Connection> KeyValueStore::Connection::Open(const std::string& name, Failure& failure) {
    auto c = std::make_unique<Connection>();
    sqlite3* db = nullptr;
    const int openResult = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    c->db.reset(db);  // closed on every path, also when the open failed

    auto sqliteFailure = [&](const char* step) {
        // Only what SQLite found inside the file is damage; a file it may not open or lock (its
        // permissions, its owner, a directory in its place, another process) may be fine.
        failure = {fmt::format("{}: {}", step, sqlite3_errmsg(db)), IsDamage(sqlite3_errcode(db))};
        return nullptr;
    };
    if (openResult != SQLITE_OK) return sqliteFailure("open");
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    // Garbage, truncated or otherwise corrupt files are caught here, not in the middle of play.
    {
        Statement check = Prepare(db, "PRAGMA quick_check(1)");
        if (!check || sqlite3_step(check.get()) != SQLITE_ROW) return sqliteFailure("integrity check");
        const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        if (verdict == nullptr || std::string_view(verdict) != "ok") {
            failure = {fmt::format("integrity check: {}", verdict ? verdict : "no result"), true};
            return nullptr;
        }
    }
    c->readOnly = sqlite3_db_readonly(db, "main") == 1;

    // Rollback journal + FULL: a commit has reached the disk before the statement returns.
    if (!c->readOnly &&
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK)
        return sqliteFailure("configure");

    const std::optional<int> objects = QueryInt(db, "SELECT count(*) FROM sqlite_schema");
    if (!objects) return sqliteFailure("read schema");
    // An empty database is a fresh file.
    if (*objects == 0 && c->readOnly) {
        failure = {"the file is empty and read-only", false};
        return nullptr;
    }
    if (*objects == 0 && sqlite3_exec(db, kCreateSchema, nullptr, nullptr, nullptr) != SQLITE_OK)
        return sqliteFailure("create schema");

    const std::optional<int> version = QueryInt(db, "PRAGMA user_version");
    if (!version) return sqliteFailure("read schema version");
    if (*version != kSchemaVersion) {
        failure = {fmt::format("not a key store (schema version {}, {} objects)", *version, *objects), true};
        return nullptr;
    }

    const std::pair<Statement*, const char*> statements[] = {
        {&c->get, "SELECT value FROM kv WHERE key = ?1"},
        {&c->set, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)"},
        {&c->del, "DELETE FROM kv WHERE key = ?1"},
    };
    for (const auto& [statement, sql] : statements) {
        *statement = Prepare(db, sql, SQLITE_PREPARE_PERSISTENT);
        // The schema was read above: a statement that does not fit it means a table of another shape.
        if (!*statement) {
            failure = {fmt::format("not a key store ({})", sqlite3_errmsg(db)), true};
            return nullptr;
        }
    }
    return c;
}

std::optional<int> KeyValueStore::Connection::CopyKeysTo(Connection& to) const {
    Statement all = Prepare(db.get(), "SELECT key, value FROM kv");
    if (!all) return std::nullopt;
    int copied = 0;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(all.get())) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(all.get(), 0));
        const std::string_view key(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(all.get(), 0)));
        sqlite3_stmt* s = to.set.get();
        ResetOnExit reset(s);
        if (BindKey(s, key) != SQLITE_OK || sqlite3_bind_int(s, 2, sqlite3_column_int(all.get(), 1)) != SQLITE_OK ||
            sqlite3_step(s) != SQLITE_DONE)
            return std::nullopt;
        ++copied;
    }
    if (rc != SQLITE_DONE) return std::nullopt;
    return copied;
}

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const fs::path& file, Log& log) {
    const std::string name = file.string();
    auto make = [&](std::unique_ptr<Connection> c, bool inMemory) {
        return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(c), inMemory, name, log));
    };
    Connection::Failure failure;
    auto inMemory = [&](const std::string& why) {
        log.Error("store: {}; keys are kept in memory for this session only", why);
        return make(Connection::Open(":memory:", failure), true);
    };

    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) return inMemory(fmt::format("cannot create the folder for {}: {}", name, ec.message()));

    const bool existed = Exists(file);
    // A rollback journal with content is what a writer stopped in the middle of a commit leaves;
    // the first read of the file rolls it back, and removes it.
    fs::path journal = file;
    journal += "-journal";
    const bool leftMidWrite = fs::file_size(journal, ec) > 0 && !ec;
    if (auto c = Connection::Open(name, failure)) {
        if (leftMidWrite && !Exists(journal))
            log.Warn(
                "store: {} was left in the middle of a write (its program stopped); that write was undone and "
                "every completed one is kept",
                name);
        if (!c->readOnly) return make(std::move(c), false);
        auto store = make(Connection::Open(":memory:", failure), true);
        store->RunInMemoryFrom(*c, fmt::format("cannot write to {}: the file is read-only", name));
        return store;
    }
    if (!existed) return inMemory(fmt::format("cannot create {}: {}", name, failure.reason));
    if (!failure.damaged)
        return inMemory(fmt::format("cannot use {} ({}); the file is left as it is", name, failure.reason));

    const fs::path aside = MoveAside(file, ec);
    if (ec) {
        return inMemory(
            fmt::format("{} is damaged ({}) and cannot be moved aside: {}", name, failure.reason, ec.message()));
    }
    log.Error("store: {} is damaged ({}); moved it to {} and started a fresh store", name, failure.reason,
              aside.string());
    if (auto c = Connection::Open(name, failure)) return make(std::move(c), false);
    return inMemory(fmt::format("cannot create {}: {}", name, failure.reason));
}

KeyValueStore::KeyValueStore(std::unique_ptr<Connection> connection, bool inMemory, std::string file, Log& log)
    : connection_(std::move(connection)), inMemory_(inMemory), file_(std::move(file)), log_(log) {}

KeyValueStore::~KeyValueStore() = default;

std::optional<int> KeyValueStore::Lookup(std::string_view key) const {
    if (!connection_) {
        ReportFailure("read", key);
        return std::nullopt;
    }
    sqlite3_stmt* s = connection_->get.get();
    ResetOnExit reset(s);
    int rc = BindKey(s, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return sqlite3_column_int(s, 0);
    if (rc != SQLITE_DONE) ReportFailure("read", key);
    return std::nullopt;
}

int KeyValueStore::Get(std::string_view key) const { return Lookup(key).value_or(0); }

bool KeyValueStore::Has(std::string_view key) const { return Lookup(key).has_value(); }

void KeyValueStore::Set(std::string_view key, int value) {
    // After the statement's reset, so an observer may use the store again.
    if (Write(key, value) && observer_) observer_(key, value);
}

void KeyValueStore::Delete(std::string_view key) { Write(key, std::nullopt); }

bool KeyValueStore::Write(std::string_view key, std::optional<int> value) {
    const std::string_view action = value ? "write" : "delete";
    if (!connection_) {
        ReportFailure(action, key);
        return false;
    }
    int code = SQLITE_OK;
    {
        sqlite3_stmt* s = (value ? connection_->set : connection_->del).get();
        ResetOnExit reset(s);
        int rc = BindKey(s, key);
        if (rc == SQLITE_OK && value) rc = sqlite3_bind_int(s, 2, *value);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        if (rc == SQLITE_DONE) return true;
        code = sqlite3_errcode(connection_->db.get());
        ReportFailure(action, key);
    }
    // The file refuses writes (a read-only folder, a full disk): keep this change and the rest in
    // memory rather than lose them. A damaged file is reported only; it may come back.
    if (inMemory_ || IsDamage(code)) return false;
    Connection::Failure failure;
    std::unique_ptr<Connection> file = std::exchange(connection_, Connection::Open(":memory:", failure));
    RunInMemoryFrom(*file, fmt::format("{} refuses writes", file_));
    return Write(key, value);
}

void KeyValueStore::RunInMemoryFrom(const Connection& file, std::string_view why) {
    inMemory_ = true;
    const std::optional<int> copied = connection_ ? file.CopyKeysTo(*connection_) : std::nullopt;
    if (copied) {
        log_.Error(
            "store: {}; the file is left as it is and its {} keys and every change are kept in memory for "
            "this session only",
            why, *copied);
    } else {
        log_.Error(
            "store: {}; the file is left as it is, its keys cannot be read, and keys are kept in memory for "
            "this session only",
            why);
    }
}

void KeyValueStore::ReportFailure(std::string_view action, std::string_view key) const {
    const char* reason = connection_ ? sqlite3_errmsg(connection_->db.get()) : "no database";
    log_.Error("store: cannot {} key \"{}\": {}", action, key, reason);
}

}  // namespace vek::engine
