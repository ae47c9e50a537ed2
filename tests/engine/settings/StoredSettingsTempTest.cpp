// Android gives SQLite no temporary folder: the store must never need one.
#include "SettingsFixture.h"
#include "settings/SettingsDatabase.h"

#include <sqlite3.h>

namespace engine::test {
namespace {

// The system's VFS, except that every temporary file fails to open, as on a device with
// no temporary folder. Installed as the default for one test.
class NoTemporaryFolder {
public:
    NoTemporaryFolder() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "no-temporary-folder";
        vfs_.pAppData = real_;
        vfs_.xOpen = &open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~NoTemporaryFolder() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    NoTemporaryFolder(const NoTemporaryFolder&) = delete;
    NoTemporaryFolder& operator=(const NoTemporaryFolder&) = delete;

private:
    static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags,
                    int* outFlags) {
        constexpr int kTemporary = SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TEMP_JOURNAL |
                                   SQLITE_OPEN_TRANSIENT_DB | SQLITE_OPEN_SUBJOURNAL;
        if (name == nullptr || (flags & kTemporary) != 0) {
            file->pMethods = nullptr;
            return SQLITE_IOERR_GETTEMPPATH;
        }
        auto* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
        return real->xOpen(real, name, file, flags, outFlags);
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
};

// Far more than the temporary page cache holds, so it would spill into a file.
constexpr const char* kLargeTemporaryTable =
    "CREATE TEMP TABLE spill AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
    "WHERE i < 20000) SELECT i, randomblob(500) AS b FROM n ORDER BY b";

class StoredSettingsTempTest : public SettingsFixture {};

TEST_F(StoredSettingsTempTest, TheStoreNeedsNoTemporaryFolder) {
    const NoTemporaryFolder device;
    // A connection as SQLite sets it up by default does need one here.
    sqlite3* plain = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ / "plain.sqlite").c_str(), &plain), SQLITE_OK);
    EXPECT_NE(sqlite3_exec(plain, kLargeTemporaryTable, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(plain);

    SettingsDatabase::Opened opened = SettingsDatabase::open(path_);
    ASSERT_EQ(opened.status, SettingsDatabase::Status::Ready) << opened.reason;
    ASSERT_TRUE(opened.db->write("touchState", StoredSettings::Value{true}));
    sqlite3* store = opened.db->connection();
    EXPECT_EQ(sqlite3_exec(store, kLargeTemporaryTable, nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(store);
    EXPECT_EQ(sqlite3_exec(store, "VACUUM", nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(store);
}

} // namespace
} // namespace engine::test
