#include "engine/settings/SettingsFixture.h"
#include "engine/settings/StoredSettings.h"

#include <cstdint>
#include <gmock/gmock.h>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace engine::test {
namespace {

using ::testing::AllOf;
using ::testing::Each;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::SizeIs;

using StoredSettingsFailureTest = SettingsFixture;

// The child of the kill test: writes until it is killed, and after each pair of
// returned writes tells the parent how far it got.
[[noreturn]] void writeUntilKilled(const std::string& path, int reportFd) {
    Trace::instance().setCapture(false);
    StoredSettings store(path);
    for (std::int32_t i = 0; i < 1'000'000; ++i) {
        store.setInt("n" + std::to_string(i), i);
        store.setInt("last", i);
        if (write(reportFd, &i, sizeof i) != sizeof i)
            _exit(2);
    }
    _exit(0);
}

// Reads reports until `until` writes are confirmed, kills the child, then takes
// the reports it managed to send before dying. Returns the last one, or -1.
std::int32_t killAfter(pid_t child, int reportFd, std::int32_t until) {
    std::int32_t last = -1;
    std::int32_t report = 0;
    while (last + 1 < until && read(reportFd, &report, sizeof report) == sizeof report) {
        last = report;
    }
    kill(child, SIGKILL);
    while (read(reportFd, &report, sizeof report) == sizeof report)
        last = report;
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the writer ended before it was killed";
    return last;
}

TEST_F(StoredSettingsFailureTest, KilledProcessLosesNoReturnedWriteAndLeavesAReadableStore) {
    // The later points fall after the WAL's first automatic checkpoints.
    for (std::int32_t until : {1, 300, 1400, 2600}) {
        SCOPED_TRACE("killed after " + std::to_string(until) + " reports");
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            writeUntilKilled(path_, pipeFds[1]);
        }
        close(pipeFds[1]);
        const std::int32_t last = killAfter(child, pipeFds[0], until);
        close(pipeFds[0]);
        ASSERT_GE(last, until - 1);

        Trace::instance().clearCaptured();
        StoredSettings store(path_);
        EXPECT_TRUE(store.isPersistent());
        EXPECT_TRUE(settingsLog().empty());
        EXPECT_FALSE(exists(path_ + ".corrupt"));
        EXPECT_GE(store.getInt("last", -1), last);
        for (std::int32_t i = 0; i <= last; ++i) {
            ASSERT_EQ(store.getInt("n" + std::to_string(i), -1), i) << "write " << i << " lost";
        }
    }
}

// Stands in for a full disk: no file of this process may grow past `bytes`,
// and the signal that would end the process for trying is ignored.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    sighandler_t previousHandler_ = SIG_DFL;
};

TEST_F(StoredSettingsFailureTest, FailedWriteKeepsTheValueAndIsSavedAfterTheNextGoodWrite) {
    const std::string photo(64 * 1024, 'p');
    StoredSettings store(path_);
    store.setInt("HandPointerPosition", 1);
    {
        FileSizeLimit diskFull(1024);
        store.setString("photoName", photo);
        store.setInt("HandPointerPosition", 2);
        EXPECT_EQ(store.getString("photoName"), photo);
        EXPECT_EQ(store.getInt("HandPointerPosition"), 2);
    }
    EXPECT_THAT(settingsLog(),
                AllOf(SizeIs(2), Each(HasSubstr("could not save")), Each(Not(HasSubstr("ppp")))));
    store.setBool("soundState", true); // space again: the failed keys go with it
    store.close();

    StoredSettings reopened(path_);
    EXPECT_EQ(reopened.getString("photoName"), photo);
    EXPECT_EQ(reopened.getInt("HandPointerPosition"), 2);
    EXPECT_TRUE(reopened.getBool("soundState"));
}

// Permissions do not bind root, so the child gives up root before it opens.
bool becomeUnprivileged() {
    if (geteuid() != 0)
        return true;
    constexpr uid_t kNobody = 65534;
    return setgid(kNobody) == 0 && setuid(kNobody) == 0;
}

TEST_F(StoredSettingsFailureTest, SetInAReadOnlyDirectoryKeepsTheValueInMemory) {
    {
        StoredSettings store(path_);
        store.setInt("HandPointerPosition", 1);
    }
    chmod(path_.c_str(), 0444);
    chmod(dir_.c_str(), 0555);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!becomeUnprivileged())
            _exit(77);
        Trace::instance().setCapture(false);
        StoredSettings store(path_);
        store.setInt("HandPointerPosition", 2);
        store.setBool("cookiesShow", true);
        const bool kept = store.getInt("HandPointerPosition") == 2 && store.getBool("cookiesShow");
        _exit(kept ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    chmod(dir_.c_str(), 0700);
    chmod(path_.c_str(), 0644);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "cannot drop root here";
    ASSERT_TRUE(WIFEXITED(status)) << "the store crashed";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a set was not kept in memory";

    StoredSettings store(path_);
    EXPECT_EQ(store.getInt("HandPointerPosition"), 1);
    EXPECT_FALSE(exists(path_ + ".corrupt")) << "a read-only file is not a damaged one";
}

} // namespace
} // namespace engine::test
