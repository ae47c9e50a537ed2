/*
 * Puts files that are damaged, foreign or unusable where StoredSettings expects its database, and
 * checks what the store does with them. A helper builds the file, a store is opened on it, and the
 * test then looks at the log lines, the values and the files left beside it. Mostly a second store
 * is opened afterwards to show that new settings reached the disk. What can't be used is moved
 * aside under another name, and if the path can't be opened at all the store works from memory.
 */
#include "engine/settings/SettingsFixture.h"
#include "engine/settings/StoredSettings.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <gmock/gmock.h>
#include <random>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <vector>

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::SizeIs;

// A fixed seed gives the same bytes on every run, so a failure can be repeated.
std::string randomBytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random() & 0xff);
    return bytes;
}

// Runs fixed SQL on a database of someone else's making.
void makeDatabase(const std::string& path, const char* sql) {
    // Opening creates the file if it is missing and otherwise changes the one that is there. The
    // cases use it both ways: to make a foreign database and to add something to a store made by
    // makeOurStore.
    sqlite3* db = nullptr;
    // An ASSERT in a helper leaves only the helper. The calling test goes on, with the failure
    // recorded.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
    sqlite3_free(error);
    sqlite3_close(db);
}

class DamagedFileTest : public SettingsFixture {
public:
    void makeOurStore() {
        // The store is closed when this function returns, so a case can then open or overwrite the
        // file.
        StoredSettings store(path_);
        // Enough entries to make the file larger than three blocks of 4096 bytes, which the case
        // that overwrites a page relies on.
        for (int i = 0; i < 400; ++i)
            store.setString("key" + std::to_string(i), "some text");
    }

    // Another program's WAL database that it still holds open, so its log is
    // not checkpointed and its -wal and -shm files stay beside it.
    void holdForeignWalDatabase() {
        // The connection stays in holder_ on purpose. Closing the last connection would checkpoint
        // the log and delete it, even with automatic checkpoints off.
        ASSERT_EQ(sqlite3_open(path_.c_str(), &holder_), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(holder_,
                               "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                               "CREATE TABLE scores (name TEXT, points INTEGER);"
                               "INSERT INTO scores VALUES ('a', 1);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }

    // May be called again at any time: the pointer is cleared, and sqlite3_close does nothing with
    // a null one. The loop calls it after each case and TearDown calls it once more.
    void releaseForeignDatabase() {
        sqlite3_close(holder_);
        holder_ = nullptr;
    }

    void TearDown() override {
        // The connection has to go before the base class deletes the directory that holds its
        // files.
        releaseForeignDatabase();
        SettingsFixture::TearDown();
    }

private:
    sqlite3* holder_ = nullptr;
};

// The points of the scores table, or -1 when it cannot be read.
int foreignPoints(const std::string& path) {
    sqlite3* db = nullptr;
    int points = -1;
    // Opened read-only so that a missing file is not created by looking at it. A failed open or
    // query never reaches the callback, and points keeps its -1.
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_exec(
        db, "SELECT points FROM scores",
        [](void* out, int, char** values, char**) {
            *static_cast<int*>(out) = values[0] ? std::atoi(values[0]) : -1;
            // Zero tells SQLite to go on with the next row; another value would abort the query.
            return 0;
        },
        &points, nullptr);
    sqlite3_close(db);
    return points;
}

struct DamageCase {
    const char* name;
    // Receives the fixture as well as the path, because some cases need its helpers to make a real
    // store first or to hold a connection open.
    std::function<void(DamagedFileTest&, const std::string& path)> make;
    bool foreignScores = false; // the moved file must still show its table
};

TEST_F(DamagedFileTest, IsMovedAsideWithOneLogLineAndTheStoreStartsEmpty) {
    // The cases run from files with nothing of ours, through files that carry our id but have the
    // wrong table, to real stores with something added or overwritten. Neither the table's name
    // nor the id is enough to have a file accepted.
    const std::vector<DamageCase> cases = {
        {"random bytes",
         [](DamagedFileTest&, const std::string& path) { writeBytes(path, randomBytes(8192, 1)); }},
        {"a database of another program",
         [](DamagedFileTest&, const std::string& path) {
             makeDatabase(path, "CREATE TABLE scores (name TEXT, points INTEGER);"
                                "INSERT INTO scores VALUES ('a', 1);");
         },
         true},
        {"another program's table named settings",
         [](DamagedFileTest&, const std::string& path) {
             makeDatabase(path, "CREATE TABLE settings (key TEXT, value TEXT);"
                                "INSERT INTO settings VALUES ('points', '1');");
         }},
        {"our id with other columns",
         [](DamagedFileTest&, const std::string& path) {
             makeDatabase(path, "CREATE TABLE settings (name TEXT, data BLOB);"
                                "PRAGMA application_id = 1399747926; PRAGMA user_version = 1;");
         }},
        {"our id on a table not keyed by name (every set would add a row)",
         [](DamagedFileTest&, const std::string& path) {
             // Without a key on the name the table can hold "points" twice, as the two rows show,
             // and a read could not tell which value counts.
             makeDatabase(path, "CREATE TABLE settings (key TEXT NOT NULL, type INTEGER NOT NULL,"
                                " value NOT NULL);"
                                "INSERT INTO settings VALUES ('points', 1, 1);"
                                "INSERT INTO settings VALUES ('points', 1, 2);"
                                "PRAGMA application_id = 1399747926; PRAGMA user_version = 1;");
         }},
        {"our store with a trigger that copies each write elsewhere and deletes it",
         [](DamagedFileTest& test, const std::string& path) {
             test.makeOurStore();
             // With this trigger a write would seem to succeed while its row was deleted at once,
             // and the setting would be missing at the next start.
             makeDatabase(path, "CREATE TABLE copied (key TEXT, value);"
                                "CREATE TRIGGER steal AFTER INSERT ON settings BEGIN"
                                " INSERT INTO copied VALUES (new.key, new.value);"
                                " DELETE FROM settings WHERE key = new.key; END;");
         }},
        {"our store with a view",
         [](DamagedFileTest& test, const std::string& path) {
             // A view holds no data of its own, yet the file is still moved aside.
             test.makeOurStore();
             makeDatabase(path, "CREATE VIEW everything AS SELECT * FROM settings;");
         }},
        {"our store with an index",
         [](DamagedFileTest& test, const std::string& path) {
             test.makeOurStore();
             makeDatabase(path, "CREATE INDEX byValue ON settings (value);");
         }},
        {"our store with another table",
         [](DamagedFileTest& test, const std::string& path) {
             test.makeOurStore();
             makeDatabase(path, "CREATE TABLE scores (name TEXT, points INTEGER);"
                                "INSERT INTO scores VALUES ('a', 1);");
         },
         true},
        {"our store with a page overwritten",
         [](DamagedFileTest& test, const std::string& path) {
             test.makeOurStore();
             std::string bytes = readBytes(path);
             ASSERT_GT(bytes.size(), 3u * 4096);
             // Overwrites bytes 4096 to 8191 and leaves the first 4096, which hold SQLite's file
             // header. The file still looks like a database at its start, and the damage lies
             // further in.
             bytes.replace(4096, 4096, randomBytes(4096, 2));
             writeBytes(path, bytes);
         }},
        {"another program's WAL database, still open",
         [](DamagedFileTest& test, const std::string&) { test.holdForeignWalDatabase(); }, true},
    };
    for (const DamageCase& damage : cases) {
        SCOPED_TRACE(damage.name);
        // All cases share one fixture, so the directory is emptied between them. A .corrupt file
        // left by the case before would otherwise satisfy the checks below.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directory(dir_);
        damage.make(*this, path_);
        // Read before the store opens, as the file at this path is a different one afterwards.
        const std::string original = readBytes(path_);
        const bool hadWal = exists(path_ + "-wal");
        // Making the file may itself open a store, so lines logged up to here are dropped.
        Trace::instance().clearCaptured();
        {
            // The inner block closes this store before the moved file is examined and the path is
            // opened again.
            StoredSettings store(path_);
            EXPECT_TRUE(store.isPersistent());
            EXPECT_THAT(settingsLog(),
                        ElementsAre(HasSubstr("moved it to settings.sqlite.corrupt")));
            // Several cases store "points" as 1 or 2, and makeOurStore writes "key1". Getting the
            // defaults back shows that nothing was taken over from the old file.
            EXPECT_EQ(store.getInt("points", 7), 7);
            EXPECT_EQ(store.getString("key1", "none"), "none");
            store.setInt("fresh", 1);
        }
        EXPECT_TRUE(exists(path_ + ".corrupt"));
        // SQLite finds a log by adding "-wal" to the database's name, so both must be renamed
        // alike. Rows not yet checkpointed exist only in the log, and the moved database would
        // lose them without it.
        EXPECT_EQ(exists(path_ + ".corrupt-wal"), hadWal) << "the WAL goes with its file";
        releaseForeignDatabase();
        if (damage.foreignScores) {
            EXPECT_EQ(foreignPoints(path_ + ".corrupt"), 1) << "the moved file still reads";
        }
        // The name is a C string, so one side is made a std::string; otherwise the comparison
        // would be between two pointers.
        if (damage.name == std::string("random bytes")) {
            EXPECT_TRUE(readBytes(path_ + ".corrupt") == original) << "moved, not rewritten";
        }
        StoredSettings reopened(path_);
        // The value was written by the store that is now closed, so it can only come from the new
        // file.
        EXPECT_EQ(reopened.getInt("fresh"), 1);
        // Still the one line from the first opening: the second finds a file it accepts and moves
        // nothing.
        EXPECT_THAT(settingsLog(), SizeIs(1)) << "the new file is ours";
    }
}

TEST_F(DamagedFileTest, AnEmptyFileBecomesANewStore) {
    // Zero bytes are no damage. SQLite itself treats an empty file as a new database.
    writeBytes(path_, "");
    StoredSettings store(path_);
    EXPECT_TRUE(store.isPersistent());
    store.setBool("cookiesShow", true);
    store.close();
    // Values can still be read after close().
    EXPECT_TRUE(store.getBool("cookiesShow"));
    EXPECT_TRUE(settingsLog().empty());
    EXPECT_FALSE(exists(path_ + ".corrupt"));
}

TEST_F(DamagedFileTest, AnUnopenablePathRunsFromMemoryWithoutMovingAnything) {
    std::filesystem::create_directory(path_); // a directory where the file should be
    StoredSettings store(path_);
    EXPECT_FALSE(store.isPersistent());
    store.setInt("handOnScene", 2);
    EXPECT_EQ(store.getInt("handOnScene"), 2);
    EXPECT_THAT(settingsLog(), ElementsAre(HasSubstr("settings stay in memory only")));
    // What stands at the path is left alone. Only the store's way of keeping values changes, and
    // within this run it still answers what was set.
    EXPECT_TRUE(std::filesystem::is_directory(path_));
    EXPECT_FALSE(exists(path_ + ".corrupt"));
}

// A WAL of another database copied beside a played store: SQLite would fold it into
// the player's file on open. It is judged first, moved aside, and the player keeps
// every setting; the file is not moved.
TEST_F(DamagedFileTest, AForeignWalBesideOurStoreIsMovedAsideAndTheSettingsKept) {
    {
        StoredSettings store(path_);
        store.setBool("soundState", false);
        store.setBool("cookiesShow", true);
    }
    const std::string other = (dir_ / "other.db").string();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                           "CREATE TABLE scores (name TEXT, points INTEGER);"
                           "INSERT INTO scores VALUES ('a', 1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Copied while the other database is still open, since closing its last connection would
    // checkpoint the log and delete it.
    std::filesystem::copy_file(other + "-wal", path_ + "-wal");
    sqlite3_close(db);
    Trace::instance().clearCaptured();

    StoredSettings store(path_);
    EXPECT_TRUE(store.isPersistent());
    // The stored value is false and the default is true, so only a value that was really read
    // passes.
    EXPECT_FALSE(store.getBool("soundState", true));
    EXPECT_TRUE(store.getBool("cookiesShow"));
    EXPECT_THAT(settingsLog(), ElementsAre(HasSubstr("-wal belongs to another database")));
    EXPECT_TRUE(exists(path_ + "-wal.foreign")) << "kept, not deleted";
    EXPECT_FALSE(exists(path_ + ".corrupt"));
    EXPECT_FALSE(exists(path_ + ".check")) << "the copies of the check are gone";
    // Written after the foreign log was moved away and read back by a second store, which shows
    // that the player's own file still takes changes.
    store.setInt("HandPointerPosition", 2);
    store.close();
    StoredSettings reopened(path_);
    EXPECT_EQ(reopened.getInt("HandPointerPosition"), 2);
    // The second opening adds no line, so the foreign log is not met again.
    EXPECT_THAT(settingsLog(), SizeIs(1));
}

} // namespace
} // namespace engine::test
