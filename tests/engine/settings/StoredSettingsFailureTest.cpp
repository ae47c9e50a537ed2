#include "engine/settings/SettingsFixture.h"
#include "engine/settings/StoredSettings.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <map>
#include <regex>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace engine::test {
namespace {

using ::testing::AllOf;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::SizeIs;

using StoredSettingsFailureTest = SettingsFixture;

std::vector<std::string> settingRecords() {
    std::vector<std::string> records;
    for (const std::string& line : Trace::instance().captured()) {
        if (line.find(R"("kind":"setting")") != std::string::npos)
            records.push_back(line);
    }
    return records;
}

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

// The child of the trace test: its only report is the engine's trace file, as in
// a game run; it writes until it is killed.
[[noreturn]] void traceUntilKilled(const std::string& path, const std::string& tracePath) {
    Trace::instance().setCapture(false);
    if (!Trace::instance().openFile(tracePath))
        _exit(2);
    StoredSettings store(path);
    for (std::int32_t i = 0; i < 1'000'000; ++i) {
        store.setInt("n" + std::to_string(i % 50), i);
        store.setString("s" + std::to_string(i % 7), "v" + std::to_string(i));
    }
    _exit(0);
}

// The last value each key has in the complete lines of the trace file.
std::map<std::string, std::string> tracedValues(const std::string& tracePath) {
    std::map<std::string, std::string> values;
    std::ifstream in(tracePath);
    const std::regex record(
        R"re("kind":"setting","key":"([^"]+)","type":"\w+","value":"?([^"}]*)"?\}$)re");
    std::string line;
    while (std::getline(in, line)) {
        std::smatch m;
        if (!in.eof() && std::regex_search(line, m, record))
            values[m[1]] = m[2];
    }
    return values;
}

std::uintmax_t traceBytes(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t bytes = std::filesystem::file_size(path, ec);
    return ec ? 0 : bytes; // not there yet
}

// The trace line of a set follows its commit: whenever the process dies, every
// set its trace shows is in the file.
TEST_F(StoredSettingsFailureTest, KilledProcessLosesNoWriteItsTraceShowed) {
    const std::string tracePath = (dir_ / "trace.jsonl").string();
    for (std::uintmax_t bytes :
         {1u, 3'000u, 20'000u, 60'000u, 150'000u, 300'000u, 600'000u, 900'000u}) {
        SCOPED_TRACE("killed after " + std::to_string(bytes) + " bytes of trace");
        std::filesystem::remove(path_);
        std::filesystem::remove(tracePath);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            traceUntilKilled(path_, tracePath);
        int status = 0;
        while (traceBytes(tracePath) < bytes && waitpid(child, &status, WNOHANG) == 0)
            usleep(100);
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended before it was killed";

        const auto traced = tracedValues(tracePath);
        ASSERT_FALSE(traced.empty());
        StoredSettings store(path_);
        EXPECT_TRUE(store.isPersistent());
        for (const auto& [key, value] : traced) {
            const std::string stored = key[0] == 'n' ? std::to_string(store.getInt(key, -1))
                                                     : store.getString(key, "none");
            // A set may have committed just before the kill without its line:
            // the file may be one write ahead of the trace, never behind it.
            if (stored != value) {
                const std::int64_t tracedAt = std::stoll(value.substr(key[0] == 's'));
                const std::int64_t storedAt = std::stoll(stored.substr(key[0] == 's' ? 1 : 0));
                EXPECT_GT(storedAt, tracedAt)
                    << key << " went back from " << value << " to " << stored;
            }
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
    // One line when the file stops taking writes, not one per set.
    EXPECT_THAT(settingsLog(),
                AllOf(SizeIs(1), Each(HasSubstr("could not save")), Each(Not(HasSubstr("ppp")))));
    // The trace shows the two sets the file did not take as not saved.
    EXPECT_THAT(settingRecords(),
                ElementsAre(Not(HasSubstr("saved")), HasSubstr(R"("saved":false})"),
                            HasSubstr(R"("saved":false})")));
    store.setBool("soundState", true); // space again: the failed keys go with it
    EXPECT_THAT(settingRecords().back(), Not(HasSubstr("saved")));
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

// A file made read-only (by a backup tool, a parent's chmod) and writable again: one
// line while it refuses writes, every value in memory, and once it can be written
// again the next set saves them all, without deleting anything by hand.
TEST_F(StoredSettingsFailureTest, AReadOnlyFileLogsOnceAndTakesTheWritesWhenWritableAgain) {
    {
        StoredSettings store(path_);
        store.setInt("HandPointerPosition", 1);
    }
    constexpr uid_t kNobody = 65534;
    if (geteuid() == 0) {
        ASSERT_EQ(chown(dir_.c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(chown(path_.c_str(), kNobody, kNobody), 0);
    }
    chmod(path_.c_str(), 0444);
    enum Failed { kNone, kTwoLines, kSaved, kNotSavedAfter, kLost, kNoDrop = 77 };
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!becomeUnprivileged())
            _exit(kNoDrop);
        Trace::instance().clearCaptured();
        StoredSettings store(path_);
        for (int i = 0; i < 20; ++i)
            store.setInt("round" + std::to_string(i), i);
        if (settingsLog().size() != 1)
            _exit(kTwoLines);
        if (settingRecords().back().find(R"("saved":false)") == std::string::npos)
            _exit(kSaved);
        chmod(path_.c_str(), 0644); // and its -wal and -shm stay as SQLite made them: 0444
        store.setBool("cookiesShow", true);
        if (settingRecords().back().find("saved") != std::string::npos)
            _exit(kNotSavedAfter);
        store.close();
        StoredSettings reopened(path_);
        const bool all = reopened.getInt("round19") == 19 && reopened.getInt("round0") == 0 &&
                         reopened.getBool("cookiesShow");
        _exit(all && settingsLog().size() == 1 ? kNone : kLost);
    }
    int status = 0;
    waitpid(child, &status, 0);
    chmod(path_.c_str(), 0644);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kNoDrop)
        GTEST_SKIP() << "cannot drop root here";
    ASSERT_TRUE(WIFEXITED(status)) << "the store crashed";
    EXPECT_EQ(WEXITSTATUS(status), kNone)
        << "1: more than one line, 2: a set traced as saved, 3: not saved once writable, "
           "4: values lost";
}

} // namespace
} // namespace engine::test
