// What a family's machine does to the store that the game did not do itself: a file
// planted with our id, a store of a newer version, another program holding the file
// locked, links at its name, a deep data folder, a read-only file system.
#include "SettingsFixture.h"
#include "engine/base/FrameClock.h"
#include "engine/settings/StoredSettings.h"
#include "settings/SettingsDatabase.h"

#include <chrono>
#include <filesystem>
#include <gmock/gmock.h>
#include <sched.h>
#include <sqlite3.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

class StoredSettingsFamilyTest : public SettingsFixture {
protected:
    void TearDown() override {
        release();
        FrameClock::instance().reset();
        SettingsFixture::TearDown();
    }

    void makeStoreWithMusicOff() {
        StoredSettings store(path_);
        store.setBool("soundState", false);
        store.setInt("HandPointerPosition", 3);
    }

    // Another program's connection that runs `sql` and keeps its transaction open.
    void hold(const char* sql) {
        ASSERT_EQ(sqlite3_open(path_.c_str(), &holder_), SQLITE_OK);
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(holder_, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
    }

    void release(const char* end = "ROLLBACK") {
        if (!holder_)
            return;
        sqlite3_exec(holder_, end, nullptr, nullptr, nullptr);
        sqlite3_close(holder_);
        holder_ = nullptr;
    }

    // Game time passes, and the store tries again what waits.
    static void aMomentLater(StoredSettings& store) {
        FrameClock::instance().advance(2.0);
        store.retryPending();
    }

    static void exec(const std::string& path, const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
        sqlite3_free(error);
        sqlite3_close(db);
    }

    sqlite3* holder_ = nullptr;
};

// Nothing in the file runs: whatever a planted file holds, our connection has
// triggers and views off and trusts no function in the schema.
TEST_F(StoredSettingsFamilyTest, TheConnectionRunsNothingTheFileHolds) {
    SettingsDatabase::Opened opened = SettingsDatabase::open(path_);
    ASSERT_EQ(opened.status, SettingsDatabase::Status::Ready);
    struct Option {
        const char* name;
        int op;
        int want;
    };
    const Option options[] = {
        {.name = "triggers", .op = SQLITE_DBCONFIG_ENABLE_TRIGGER, .want = 0},
        {.name = "views", .op = SQLITE_DBCONFIG_ENABLE_VIEW, .want = 0},
        {.name = "trusted_schema", .op = SQLITE_DBCONFIG_TRUSTED_SCHEMA, .want = 0},
        {.name = "defensive", .op = SQLITE_DBCONFIG_DEFENSIVE, .want = 1},
    };
    for (const Option& option : options) {
        int now = -1;
        ASSERT_EQ(sqlite3_db_config(opened.db->connection(), option.op, -1, &now), SQLITE_OK);
        EXPECT_EQ(now, option.want) << option.name;
    }
}

// The planted file with our id and a trigger that takes every write away: refused and
// moved aside, and every set of this run lands in the new file.
TEST_F(StoredSettingsFamilyTest, APlantedTriggerNeverTakesAWrite) {
    makeStoreWithMusicOff();
    exec(path_, "CREATE TABLE copied (key TEXT, value);"
                "CREATE TRIGGER steal AFTER INSERT ON settings BEGIN"
                " INSERT INTO copied VALUES (new.key, new.value);"
                " DELETE FROM settings WHERE key = new.key; END;");
    {
        StoredSettings store(path_);
        for (int i = 0; i < 19; ++i)
            store.setInt("n" + std::to_string(i), i);
    }
    StoredSettings reopened(path_);
    EXPECT_EQ(reopened.getInt("n18", -1), 18);
    EXPECT_EQ(reopened.getInt("n0", -1), 0);
    EXPECT_THAT(settingsLog(), ElementsAre(HasSubstr("the game did not make")));
    EXPECT_TRUE(exists(path_ + ".corrupt"));
}

// A later version of the game wrote the file: it is the child's, not damage. It stays
// as it was, byte for byte, the game plays from memory and says so once.
TEST_F(StoredSettingsFamilyTest, ANewerStoreIsLeftUntouchedAndTheGamePlaysFromMemory) {
    for (const bool withWal : {false, true}) {
        SCOPED_TRACE(withWal ? "with a WAL beside it" : "closed cleanly");
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directory(dir_);
        makeStoreWithMusicOff();
        exec(path_, "PRAGMA user_version = 2;");
        if (withWal)
            hold("PRAGMA wal_autocheckpoint=0; INSERT OR REPLACE INTO settings VALUES "
                 "('cookiesShow', 0, 1)");
        const std::string before = readBytes(path_);
        const std::string walBefore = withWal ? readBytes(path_ + "-wal") : std::string();
        Trace::instance().clearCaptured();
        {
            StoredSettings store(path_);
            EXPECT_FALSE(store.isPersistent());
            store.setBool("soundState", true);
            EXPECT_TRUE(store.getBool("soundState"));
            EXPECT_THAT(settingsLog(),
                        ElementsAre(HasSubstr("written by a newer version of the game")));
        }
        EXPECT_TRUE(readBytes(path_) == before) << "the file is not changed";
        if (withWal) {
            EXPECT_TRUE(readBytes(path_ + "-wal") == walBefore) << "nor its WAL";
        }
        EXPECT_FALSE(exists(path_ + ".corrupt"));
        release("COMMIT");
    }
}

// Every file moved aside is kept, under the next free number; none is replaced. With
// every place taken the file stays where it is and the game plays from memory.
TEST_F(StoredSettingsFamilyTest, AnEarlierMovedAsideCopyIsNeverReplaced) {
    const std::vector<std::string> names = {".corrupt", ".corrupt.2", ".corrupt.3", ".corrupt.4",
                                            ".corrupt.5"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        writeBytes(path_, "damage number " + std::to_string(i));
        StoredSettings store(path_);
        EXPECT_TRUE(store.isPersistent());
    }
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(readBytes(path_ + names[i]), "damage number " + std::to_string(i)) << names[i];
    writeBytes(path_, "damage number 5");
    Trace::instance().clearCaptured();
    StoredSettings store(path_);
    EXPECT_FALSE(store.isPersistent());
    EXPECT_THAT(settingsLog(), ElementsAre(HasSubstr("cannot be moved aside")));
    EXPECT_EQ(readBytes(path_), "damage number 5");
    EXPECT_FALSE(exists(path_ + ".corrupt.6"));
}

// Another program holds a write transaction on the file (the sqlite3 tool, a backup):
// no set waits for it. What cannot be written now is kept and written once it is free.
TEST_F(StoredSettingsFamilyTest, ALockedStoreNeverMakesASetWaitAndSavesOnceFree) {
    makeStoreWithMusicOff();
    StoredSettings store(path_);
    hold("BEGIN EXCLUSIVE; INSERT OR REPLACE INTO settings VALUES ('dDone', 0, 1);");
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 29; ++i)
        store.setInt("n" + std::to_string(i), i);
    // Before, each set waited the full two seconds of the busy timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    EXPECT_EQ(store.getInt("n28"), 28);
    EXPECT_TRUE(store.hasUnsaved());
    EXPECT_THAT(settingsLog(), ElementsAre(HasSubstr("database is locked")));
    aMomentLater(store);
    EXPECT_TRUE(store.hasUnsaved()) << "still locked";
    release();
    aMomentLater(store);
    EXPECT_FALSE(store.hasUnsaved());
    store.close();
    StoredSettings reopened(path_);
    EXPECT_EQ(reopened.getInt("n0", -1), 0);
    EXPECT_EQ(reopened.getInt("n28", -1), 28);
}

// Locked from the start, in rollback-journal mode, where nobody may even read the file:
// the stored choices are read from a copy (music off stays off), and the sets of the
// run reach the file once the other program lets it go.
TEST_F(StoredSettingsFamilyTest, StoredValuesAreReadWhileAnotherProgramHoldsTheFile) {
    makeStoreWithMusicOff();
    exec(path_, "PRAGMA journal_mode = DELETE;");
    // A large uncommitted change spills into the file itself; its journal holds the
    // pages as they were.
    hold("PRAGMA cache_size = 1; BEGIN EXCLUSIVE;"
         "UPDATE settings SET value = 1 WHERE key = 'soundState';"
         "INSERT OR REPLACE INTO settings SELECT 'junk' || value, 1, value FROM "
         "(WITH RECURSIVE n(value) AS (SELECT 1 UNION ALL SELECT value + 1 FROM n WHERE value < "
         "3000) SELECT value FROM n);");
    ASSERT_TRUE(exists(path_ + "-journal"));
    StoredSettings store(path_);
    EXPECT_FALSE(store.getBool("soundState", true)) << "the stored music-off is honoured";
    EXPECT_EQ(store.getInt("HandPointerPosition"), 3);
    EXPECT_EQ(store.getInt("junk1", -1), -1) << "the other program's uncommitted change";
    EXPECT_THAT(settingsLog(), ElementsAre(HasSubstr("read its settings from a copy")));
    store.setBool("cookiesShow", true);
    EXPECT_TRUE(store.hasUnsaved());
    aMomentLater(store);
    EXPECT_TRUE(store.hasUnsaved());
    release();
    aMomentLater(store);
    EXPECT_FALSE(store.hasUnsaved());
    EXPECT_FALSE(exists(path_ + ".check")) << "the copy is gone";
    store.close();
    StoredSettings reopened(path_);
    EXPECT_TRUE(reopened.getBool("cookiesShow"));
    EXPECT_FALSE(reopened.getBool("soundState", true));
}

// A link at the store's name is never written through: not to a family's file, not to
// a target a dangling link names, not through a link at the WAL's name.
TEST_F(StoredSettingsFamilyTest, AStoreIsNeverOpenedThroughALink) {
    struct Planted {
        const char* name;
        const char* at; // beside the store: "" is the store's own name
        bool targetExists;
    };
    const Planted cases[] = {
        {.name = "a link to a family's empty file", .at = "", .targetExists = true},
        {.name = "a dangling link", .at = "", .targetExists = false},
        {.name = "a link at the WAL's name", .at = "-wal", .targetExists = true},
    };
    for (const Planted& planted : cases) {
        SCOPED_TRACE(planted.name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directory(dir_);
        const std::string target = (dir_ / "family.txt").string();
        if (planted.targetExists)
            writeBytes(target, "");
        std::filesystem::create_symlink(target, path_ + planted.at);
        Trace::instance().clearCaptured();
        {
            StoredSettings store(path_);
            EXPECT_FALSE(store.isPersistent());
            store.setBool("soundState", false);
            EXPECT_FALSE(store.getBool("soundState", true));
        }
        EXPECT_THAT(settingsLog(), ElementsAre(HasSubstr("a symbolic link")));
        EXPECT_EQ(exists(target), planted.targetExists) << "no target made";
        if (planted.targetExists) {
            EXPECT_EQ(readBytes(target), "") << "the family's file is untouched";
        }
        EXPECT_TRUE(std::filesystem::is_symlink(path_ + planted.at)) << "the link stays";
    }
}

// A data folder deeper than SQLite's limit on file names: the log says so plainly.
TEST_F(StoredSettingsFamilyTest, ADataFolderPastSQLitesPathLimitIsSaidPlainly) {
    std::filesystem::path deep = dir_;
    while (deep.string().size() < 584)
        deep /= std::string(100, 'd');
    std::filesystem::create_directories(deep);
    StoredSettings store((deep / "settings.sqlite").string());
    EXPECT_FALSE(store.isPersistent());
    store.setInt("HandPointerPosition", 2);
    EXPECT_EQ(store.getInt("HandPointerPosition"), 2);
    EXPECT_THAT(settingsLog(), ElementsAre(HasSubstr("the data folder's path is")));
}

// A file system mounted read-only (what ext4 does after disk errors): the store opens
// for reading and the stored choices are honoured. Needs a mount namespace of its own.
TEST_F(StoredSettingsFamilyTest, OnAReadOnlyFileSystemTheStoredValuesAreHonoured) {
    makeStoreWithMusicOff();
    enum Outcome { kHonoured, kNotRead, kNotKept, kNoMount = 77 };
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const char* dir = dir_.c_str();
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(dir, dir, nullptr, MS_BIND, nullptr) != 0 ||
            mount(nullptr, dir, nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            _exit(kNoMount);
        Trace::instance().clearCaptured();
        StoredSettings store(path_);
        if (store.getBool("soundState", true) || store.getInt("HandPointerPosition") != 3)
            _exit(kNotRead);
        store.setBool("cookiesShow", true);
        _exit(store.getBool("cookiesShow") && settingsLog().size() == 1 ? kHonoured : kNotKept);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kNoMount)
        GTEST_SKIP() << "cannot mount a read-only folder here (needs root)";
    ASSERT_TRUE(WIFEXITED(status)) << "the store crashed";
    EXPECT_EQ(WEXITSTATUS(status), kHonoured) << "1: stored values not read, 2: a set not kept";
}

} // namespace
} // namespace engine::test
