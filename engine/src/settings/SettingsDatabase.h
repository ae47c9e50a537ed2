#pragma once

#include "engine/settings/StoredSettings.h"

#include <memory>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class SettingsDatabase;

// What opening a settings file gave.
struct SettingsDatabaseOpened {
    // Ready: open and loaded. NotOurs: the file is damaged or belongs to
    // something else, and may be moved aside. Unavailable: the file cannot be
    // used here (no such directory, no permission, disk error, a link); leave it
    // alone. Newer: a store of ours written by a later version; leave it alone.
    // Busy: another program holds the file locked; try again later.
    enum class Status { Ready, NotOurs, Unavailable, Newer, Busy };
    using Row = std::pair<std::string, StoredSettings::Value>;

    Status status = Status::Unavailable;
    std::string reason; // why it is not Ready, for the log line
    std::unique_ptr<SettingsDatabase> db;
    std::vector<Row> rows;
    bool created = false; // the file was new and got our table at this open

    SettingsDatabaseOpened();
    SettingsDatabaseOpened(Status status, std::string reason);
    SettingsDatabaseOpened(SettingsDatabaseOpened&&) noexcept;
    SettingsDatabaseOpened& operator=(SettingsDatabaseOpened&&) noexcept;
    ~SettingsDatabaseOpened();
};

// One open SQLite connection to a settings file: checks that the file is ours,
// creates the schema in a new file, loads every row and writes single rows
// through statements prepared once.
class SettingsDatabase {
public:
    // How hard a commit waits for the disk. Normal is what the game uses; Full
    // is there so the benchmark can show what the extra sync per write costs.
    enum class Sync { Normal, Full };

    using Status = SettingsDatabaseOpened::Status;
    using Row = SettingsDatabaseOpened::Row;

    using Opened = SettingsDatabaseOpened;

    static Opened open(const std::string& path, Sync sync = Sync::Normal);
    // Why the store must not open the file at path at all, or empty: a symbolic link
    // (at the file or beside it), a path longer than SQLite can take.
    static std::string refusal(const std::string& path);
    // The connection itself, for a test that works it harder than the store does.
    sqlite3* connection() const { return db_.get(); }

    // Commits one key before returning. On failure the row on disk is unchanged
    // and lastError() says why.
    bool write(std::string_view key, const StoredSettings::Value& value);
    const std::string& lastError() const { return lastError_; }
    // The file could be opened for reading only (its permissions, a read-only mount).
    bool readOnly() const;

    // Tells the file apart from a foreign SQLite database.
    static constexpr int kApplicationId = 0x536E7556; // "SnuV"
    static constexpr int kSchemaVersion = 1;
    // A write never waits for another process's transaction on the file: it fails
    // at once (Busy), and the store keeps the value and tries again later.
    static constexpr int kBusyMilliseconds = 0;

private:
    struct Failure {
        Status status;
        std::string reason;
    };
    enum class Content { Empty, Ours };
    struct CloseConnection {
        void operator()(sqlite3* db) const { sqlite3_close(db); }
    };
    struct FinalizeStatement {
        void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
    };
    using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

    SettingsDatabase() = default;

    bool connect(const std::string& path, Failure& failure);
    bool connectReadOnly(const std::string& path, bool immutable, Failure& failure);
    bool beDefensive(Failure& failure);
    bool identify(Content& content, Failure& failure);
    bool checkObjects(Failure& failure);
    bool configure(Sync sync, Failure& failure);
    bool createSchema(Failure& failure);
    bool checkIntegrity(Failure& failure);
    bool checkShape(Failure& failure);
    bool prepareStatements(Failure& failure);
    bool loadRows(std::vector<Row>& rows, Failure& failure);
    bool keepTemporariesInMemory(Failure& failure);
    // A file on a read-only file system, opened for reading only.
    static Opened openReadOnly(const std::string& path);
    static Opened finishOpen(std::unique_ptr<SettingsDatabase> db, bool ready, Content content,
                             Failure problem, std::vector<Row> rows);

    // A statement, or none with `failure` set.
    Statement prepare(const char* sql, Failure& failure);
    bool queryInt(const char* sql, int& out, Failure& failure);
    bool exec(const char* sql, Failure& failure);
    Failure failure(int rc) const;

    // Declared first so that it is closed after the statements are finalized.
    std::unique_ptr<sqlite3, CloseConnection> db_;
    Statement select_;
    Statement upsert_;
    std::string lastError_;
};

} // namespace engine
