#include "settings/SettingsDatabase.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace engine {

namespace {

// The type column; the numbers are part of the file format.
enum class TypeCode : int { Bool = 0, Int = 1, String = 2 };

constexpr const char* kSelectSql = "SELECT key, type, value FROM settings";
// REPLACE rather than an upsert so that older SQLite builds (Android bundles
// its own) take the same statement.
constexpr const char* kUpsertSql = "INSERT OR REPLACE INTO settings (key, type, value) "
                                   "VALUES (?1, ?2, ?3)";

bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string_view columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int bytes = sqlite3_column_bytes(statement, column);
    return text ? std::string_view(text, static_cast<std::size_t>(bytes)) : std::string_view();
}

// A row whose value does not fit its type is skipped; the next set of that
// key replaces it.
bool readValue(sqlite3_stmt* statement, StoredSettings::Value& value) {
    const int type = sqlite3_column_int(statement, 1);
    const int storage = sqlite3_column_type(statement, 2);
    if (type == static_cast<int>(TypeCode::String)) {
        if (storage != SQLITE_TEXT)
            return false;
        value = std::string(columnText(statement, 2));
        return true;
    }
    if (storage != SQLITE_INTEGER)
        return false;
    const sqlite3_int64 number = sqlite3_column_int64(statement, 2);
    if (type == static_cast<int>(TypeCode::Bool) && (number == 0 || number == 1)) {
        value = number == 1;
        return true;
    }
    if (type == static_cast<int>(TypeCode::Int) &&
        number >= std::numeric_limits<std::int32_t>::min() &&
        number <= std::numeric_limits<std::int32_t>::max()) {
        value = static_cast<std::int32_t>(number);
        return true;
    }
    return false;
}

} // namespace

SettingsDatabase::Opened SettingsDatabase::open(const std::string& path, Sync sync) {
    Opened opened;
    std::unique_ptr<SettingsDatabase> db(new SettingsDatabase());
    Failure problem{Status::Unavailable, {}};
    Content content = Content::Empty;
    const bool ready = db->connect(path, problem) && db->keepTemporariesInMemory(problem) &&
                       db->identify(content, problem) && db->configure(sync, problem) &&
                       (content == Content::Ours || db->createSchema(problem)) &&
                       db->checkIntegrity(problem) && db->checkShape(problem) &&
                       db->prepareStatements(problem) && db->loadRows(opened.rows, problem);
    if (!ready) {
        opened.status = problem.status;
        opened.reason = problem.reason;
        opened.rows.clear();
        return opened;
    }
    opened.status = Status::Ready;
    opened.created = content == Content::Empty;
    opened.db = std::move(db);
    return opened;
}

SettingsDatabase::Failure SettingsDatabase::failure(int rc) const {
    const char* message = db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(rc);
    return {isDamage(rc) ? Status::NotOurs : Status::Unavailable, message};
}

bool SettingsDatabase::connect(const std::string& path, Failure& out) {
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    db_.reset(raw); // a handle comes back even on failure and must be closed
    if (rc != SQLITE_OK) {
        out = failure(rc);
        return false;
    }
    sqlite3_extended_result_codes(db_.get(), 1);
    // Another process in a transaction on the file (a tool, a backup) makes us wait a
    // moment rather than fail every write at once.
    sqlite3_busy_timeout(db_.get(), kBusyMilliseconds);
    return true;
}

bool SettingsDatabase::readOnly() const {
    return db_ && sqlite3_db_readonly(db_.get(), "main") == 1;
}

// Our file carries our application id and schema version; a new file has
// neither and no tables. Anything else belongs to someone else.
bool SettingsDatabase::identify(Content& content, Failure& out) {
    int applicationId = 0;
    int version = 0;
    int objects = 0;
    if (!queryInt("PRAGMA application_id", applicationId, out) ||
        !queryInt("PRAGMA user_version", version, out) ||
        !queryInt("SELECT count(*) FROM sqlite_master", objects, out)) {
        return false;
    }
    if (applicationId == kApplicationId && version == kSchemaVersion) {
        content = Content::Ours;
        return true;
    }
    if (applicationId == 0 && version == 0 && objects == 0) {
        content = Content::Empty;
        return true;
    }
    out = {Status::NotOurs, applicationId == kApplicationId
                                ? "a settings store of schema version " + std::to_string(version)
                                : std::string("a database of another program")};
    return false;
}

// WAL: a commit appends to settings.sqlite-wal and never rewrites the main
// file in place, so a process killed at any moment (kill -9, a crash, the OS
// ending the app) leaves either the old or the new value, never a torn file,
// and the next open replays the log.
// synchronous=NORMAL: a commit is written to the WAL (into the OS page cache)
// before the call returns but not fsynced; only checkpoints sync. What the OS
// has accepted survives the death of our process. It does not promise that the
// last commits survive a power cut or a kernel crash: those may roll back to
// an earlier state, still consistent. FULL would sync the WAL on every commit
// (see bench/settings.cpp for the price) and is not worth it for these values.
bool SettingsDatabase::configure(Sync sync, Failure& out) {
    return exec("PRAGMA journal_mode = WAL", out) &&
           exec(sync == Sync::Full ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL",
                out);
}

// One transaction, so a process killed half way leaves a file that is still
// new (no tables, no id) and is set up again on the next open. IF NOT EXISTS: a
// process that found the file new at the same moment as us and created the table
// first (its transaction made ours wait) leaves the same table, not an error.
bool SettingsDatabase::createSchema(Failure& out) {
    const std::string sql =
        "BEGIN IMMEDIATE;"
        "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
        " value NOT NULL) WITHOUT ROWID;"
        "PRAGMA application_id = " +
        std::to_string(kApplicationId) +
        ";"
        "PRAGMA user_version = " +
        std::to_string(kSchemaVersion) +
        ";"
        "COMMIT;";
    if (exec(sql.c_str(), out))
        return true;
    sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

// The file is a few pages, so the check costs little and catches damage in
// pages the load would not read (free lists, the other index levels).
bool SettingsDatabase::checkIntegrity(Failure& out) {
    const Statement statement = prepare("PRAGMA quick_check", out);
    if (!statement)
        return false;
    sqlite3_stmt* raw = statement.get();
    const int rc = sqlite3_step(raw);
    if (rc != SQLITE_ROW) {
        out = failure(rc);
        return false;
    }
    std::string verdict(columnText(raw, 0));
    if (verdict == "ok")
        return true;
    // The report spans lines; the log gets one.
    std::replace(verdict.begin(), verdict.end(), '\n', ' ');
    constexpr std::size_t kLongest = 120;
    if (verdict.size() > kLongest)
        verdict.resize(kLongest);
    out = {Status::NotOurs, "damaged: " + verdict};
    return false;
}

// Our statements would also run on a table without the key as its primary key, and
// every set would then add a row instead of replacing one: such a table is damage.
bool SettingsDatabase::checkShape(Failure& out) {
    struct Column {
        const char* name;
        int primaryKey;
    };
    static constexpr Column kColumns[] = {{"key", 1}, {"type", 0}, {"value", 0}};
    const Statement statement = prepare("PRAGMA table_info(settings)", out);
    if (!statement)
        return false;
    sqlite3_stmt* raw = statement.get();
    int rc = SQLITE_ROW;
    std::size_t count = 0;
    bool matches = true;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        // columns of table_info: cid, name, type, notnull, dflt_value, pk
        const bool known = count < std::size(kColumns) &&
                           columnText(raw, 1) == kColumns[count].name &&
                           sqlite3_column_int(raw, 3) == 1 &&
                           sqlite3_column_int(raw, 5) == kColumns[count].primaryKey;
        matches = matches && known;
        ++count;
    }
    if (rc != SQLITE_DONE) {
        out = failure(rc);
        return false;
    }
    if (matches && count == std::size(kColumns))
        return true;
    out = {Status::NotOurs, "wrong schema: the settings table is not keyed by name"};
    return false;
}

bool SettingsDatabase::prepareStatements(Failure& out) {
    for (auto [sql, target] : {std::pair{kSelectSql, &select_}, std::pair{kUpsertSql, &upsert_}}) {
        sqlite3_stmt* raw = nullptr;
        const int rc =
            sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        target->reset(raw);
        if (rc == SQLITE_OK)
            continue;
        // A file with our id whose table does not take our statements.
        out = (rc & 0xff) == SQLITE_ERROR ? Failure{Status::NotOurs, "wrong schema"} : failure(rc);
        return false;
    }
    return true;
}

bool SettingsDatabase::loadRows(std::vector<Row>& rows, Failure& out) {
    sqlite3_stmt* statement = select_.get();
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        StoredSettings::Value value;
        if (readValue(statement, value)) {
            rows.emplace_back(std::string(columnText(statement, 0)), std::move(value));
        }
    }
    sqlite3_reset(statement);
    if (rc == SQLITE_DONE)
        return true;
    out = failure(rc);
    return false;
}

bool SettingsDatabase::write(std::string_view key, const StoredSettings::Value& value) {
    sqlite3_stmt* statement = upsert_.get();
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const auto* text = std::get_if<std::string>(&value)) {
        sqlite3_bind_int(statement, 2, static_cast<int>(TypeCode::String));
        sqlite3_bind_text(statement, 3, text->data(), static_cast<int>(text->size()),
                          SQLITE_STATIC);
    } else if (const auto* flag = std::get_if<bool>(&value)) {
        sqlite3_bind_int(statement, 2, static_cast<int>(TypeCode::Bool));
        sqlite3_bind_int(statement, 3, *flag ? 1 : 0);
    } else {
        sqlite3_bind_int(statement, 2, static_cast<int>(TypeCode::Int));
        sqlite3_bind_int(statement, 3, std::get<std::int32_t>(value));
    }
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE)
        lastError_ = sqlite3_errmsg(db_.get());
    // Resetting drops the statement's hold on the transaction; the bound
    // pointers are replaced before the next step.
    sqlite3_reset(statement);
    return rc == SQLITE_DONE;
}

SettingsDatabase::Statement SettingsDatabase::prepare(const char* sql, Failure& out) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db_.get(), sql, -1, &raw, nullptr);
    Statement statement(raw);
    if (rc != SQLITE_OK) {
        out = failure(rc);
        statement.reset();
    }
    return statement;
}

// Android has no temporary folder SQLite could use (no /tmp, no TMPDIR): whatever it
// would put in a temporary file (a sort, a temporary table, a statement journal that
// grows) stays in memory, so no statement fails for want of one. The store is a few pages.
bool SettingsDatabase::keepTemporariesInMemory(Failure& out) {
    return exec("PRAGMA temp_store = MEMORY", out);
}

bool SettingsDatabase::queryInt(const char* sql, int& value, Failure& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db_.get(), sql, -1, &raw, nullptr);
    const Statement statement(raw);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(raw);
    if (rc != SQLITE_ROW) {
        out = failure(rc);
        return false;
    }
    value = sqlite3_column_int(raw, 0);
    return true;
}

bool SettingsDatabase::exec(const char* sql, Failure& out) {
    const int rc = sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        return true;
    out = failure(rc);
    return false;
}

} // namespace engine
