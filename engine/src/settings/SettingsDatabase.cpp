#include "settings/SettingsDatabase.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {

namespace {

// The store's own file only, never one a link points to (SQLite 3.31 and later).
#ifdef SQLITE_OPEN_NOFOLLOW
constexpr int kNoFollow = SQLITE_OPEN_NOFOLLOW;
#else
constexpr int kNoFollow = 0;
#endif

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

bool isBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// The longest name SQLite makes beside the file ("-journal").
constexpr std::size_t kLongestSuffix = 8;

bool onReadOnlyFileSystem(const std::string& path) {
    struct statvfs info {};
    const std::string folder = fs::path(path).parent_path().string();
    return ::access(path.c_str(), F_OK) == 0 &&
           ::statvfs(folder.empty() ? "." : folder.c_str(), &info) == 0 &&
           (info.f_flag & ST_RDONLY) != 0;
}

// A URI names the file for a read-only or immutable open: everything that would be
// read as URI syntax is escaped.
std::string fileUri(const std::string& path, bool immutable) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char c : fs::absolute(path).string()) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7f || c == '%' || c == '?' || c == '#') {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0xf];
        } else {
            uri += c;
        }
    }
    return uri + (immutable ? "?mode=ro&immutable=1" : "?mode=ro");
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

SettingsDatabaseOpened::SettingsDatabaseOpened() = default;
SettingsDatabaseOpened::SettingsDatabaseOpened(Status s, std::string why)
    : status(s), reason(std::move(why)) {}
SettingsDatabaseOpened::SettingsDatabaseOpened(SettingsDatabaseOpened&&) noexcept = default;
SettingsDatabaseOpened&
SettingsDatabaseOpened::operator=(SettingsDatabaseOpened&&) noexcept = default;
SettingsDatabaseOpened::~SettingsDatabaseOpened() = default;

SettingsDatabase::Opened SettingsDatabase::open(const std::string& path, Sync sync) {
    if (std::string why = refusal(path); !why.empty())
        return {Status::Unavailable, std::move(why)};
    std::unique_ptr<SettingsDatabase> db(new SettingsDatabase());
    Failure problem{Status::Unavailable, {}};
    Content content = Content::Empty;
    std::vector<Row> rows;
    const bool ready = db->connect(path, problem) && db->beDefensive(problem) &&
                       db->keepTemporariesInMemory(problem) && db->identify(content, problem) &&
                       db->checkObjects(problem) && db->configure(sync, problem) &&
                       (content == Content::Ours || db->createSchema(problem)) &&
                       db->checkIntegrity(problem) && db->checkShape(problem) &&
                       db->prepareStatements(problem) && db->loadRows(rows, problem);
    // On a read-only file system SQLite cannot make the WAL's index beside the file, so
    // the plain connection reads nothing; a connection for reading only still can.
    if (!ready && problem.status == Status::Unavailable && onReadOnlyFileSystem(path)) {
        db.reset();
        return openReadOnly(path);
    }
    return finishOpen(std::move(db), ready, content, std::move(problem), std::move(rows));
}

SettingsDatabase::Opened SettingsDatabase::openReadOnly(const std::string& path) {
    Opened opened;
    // Read-only first, which still sees a WAL left beside the file; immutable when
    // SQLite cannot even read that way (no index file, and none can be made).
    for (const bool immutable : {false, true}) {
        std::unique_ptr<SettingsDatabase> db(new SettingsDatabase());
        Failure problem{Status::Unavailable, {}};
        Content content = Content::Empty;
        std::vector<Row> rows;
        bool ready = db->connectReadOnly(path, immutable, problem) && db->beDefensive(problem) &&
                     db->keepTemporariesInMemory(problem) && db->identify(content, problem) &&
                     db->checkObjects(problem);
        if (ready && content == Content::Empty) {
            problem = {Status::Unavailable, "a new file on a read-only file system"};
            ready = false;
        }
        ready = ready && db->checkIntegrity(problem) && db->checkShape(problem) &&
                db->prepareStatements(problem) && db->loadRows(rows, problem);
        opened = finishOpen(std::move(db), ready, content, std::move(problem), std::move(rows));
        if (opened.status != Status::Unavailable)
            break;
    }
    return opened;
}

SettingsDatabase::Opened SettingsDatabase::finishOpen(std::unique_ptr<SettingsDatabase> db,
                                                      bool ready, Content content, Failure problem,
                                                      std::vector<Row> rows) {
    Opened opened;
    if (!ready) {
        opened.status = problem.status;
        opened.reason = std::move(problem.reason);
        return opened;
    }
    opened.status = Status::Ready;
    opened.created = content == Content::Empty;
    opened.db = std::move(db);
    opened.rows = std::move(rows);
    return opened;
}

std::string SettingsDatabase::refusal(const std::string& path) {
    // Through a link the store would write wherever the link points: a family's file
    // becomes a database, a dangling link makes its target. SQLite follows links to
    // its side files too, so none of them may be one either.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        struct stat info {};
        if (::lstat((path + suffix).c_str(), &info) == 0 && S_ISLNK(info.st_mode))
            return (*suffix ? fs::path(path).filename().string() + suffix : std::string("it")) +
                   " is a symbolic link; the store is never opened through one";
    }
    // SQLite's file names have a fixed limit; past it nothing opens, whatever the file.
    const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    std::error_code ignored;
    const std::size_t length = fs::absolute(path, ignored).string().size() + kLongestSuffix;
    if (vfs && length >= static_cast<std::size_t>(vfs->mxPathname))
        return "the data folder's path is " + std::to_string(length - kLongestSuffix) +
               " bytes long; SQLite takes file names of at most " +
               std::to_string(vfs->mxPathname - 1 - static_cast<int>(kLongestSuffix)) +
               " bytes here";
    return {};
}

SettingsDatabase::Failure SettingsDatabase::failure(int rc) const {
    const char* message = db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(rc);
    const Status status =
        isDamage(rc) ? Status::NotOurs : (isBusy(rc) ? Status::Busy : Status::Unavailable);
    return {status, message};
}

bool SettingsDatabase::connect(const std::string& path, Failure& out) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(
        path.c_str(), &raw,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | kNoFollow, nullptr);
    db_.reset(raw); // a handle comes back even on failure and must be closed
    if (rc != SQLITE_OK) {
        out = failure(rc);
        return false;
    }
    sqlite3_extended_result_codes(db_.get(), 1);
    // Another process in a transaction on the file (a tool, a backup) fails a write at
    // once: the game's only thread must not wait for it.
    sqlite3_busy_timeout(db_.get(), kBusyMilliseconds);
    return true;
}

bool SettingsDatabase::connectReadOnly(const std::string& path, bool immutable, Failure& out) {
    sqlite3* raw = nullptr;
    const std::string uri = fileUri(path, immutable);
    const int rc = sqlite3_open_v2(
        uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX | kNoFollow,
        nullptr);
    db_.reset(raw);
    if (rc != SQLITE_OK) {
        out = failure(rc);
        return false;
    }
    sqlite3_extended_result_codes(db_.get(), 1);
    return true;
}

// The file may have been made by someone else: nothing in it runs. Triggers and views
// stay off (a trigger would run on our writes, a view on our reads), functions in the
// schema are not trusted, and the connection refuses SQL that could damage the file.
bool SettingsDatabase::beDefensive(Failure& out) {
    struct Option {
        int op;
        int value;
    };
    static constexpr Option kOptions[] = {
        {.op = SQLITE_DBCONFIG_ENABLE_TRIGGER, .value = 0},
        {.op = SQLITE_DBCONFIG_ENABLE_VIEW, .value = 0},
        {.op = SQLITE_DBCONFIG_TRUSTED_SCHEMA, .value = 0},
        {.op = SQLITE_DBCONFIG_DEFENSIVE, .value = 1},
    };
    for (const Option& option : kOptions) {
        int now = -1;
        const int rc = sqlite3_db_config(db_.get(), option.op, option.value, &now);
        if (rc != SQLITE_OK || now != option.value) {
            out = {Status::Unavailable, "SQLite here cannot run without the file's triggers"};
            return false;
        }
    }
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
    // A later version of the game wrote it: not damage, and not ours to change.
    if (applicationId == kApplicationId && version > kSchemaVersion) {
        out = {Status::Newer, "schema version " + std::to_string(version)};
        return false;
    }
    out = {Status::NotOurs, applicationId == kApplicationId
                                ? "a settings store of schema version " + std::to_string(version)
                                : std::string("a database of another program")};
    return false;
}

// Our file holds our one table and nothing else. A trigger, a view, an index or
// another table was put there by someone else (a planted file with our id that
// copies and deletes every write): such a file is not ours.
bool SettingsDatabase::checkObjects(Failure& out) {
    const Statement statement = prepare("SELECT type FROM sqlite_master WHERE NOT (type = "
                                        "'table' AND name = 'settings') LIMIT 1",
                                        out);
    if (!statement)
        return false;
    const int rc = sqlite3_step(statement.get());
    if (rc == SQLITE_DONE)
        return true;
    if (rc != SQLITE_ROW) {
        out = failure(rc);
        return false;
    }
    std::string type(columnText(statement.get(), 0));
    if (type.size() > 16 ||
        type.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos)
        type = "object";
    out = {Status::NotOurs, "holds a " + type + " the game did not make"};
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
