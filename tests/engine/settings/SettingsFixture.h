/*
 * Gives each settings test a directory of its own, the path of a database file inside it and a
 * captured trace. SetUp prepares these, the test opens stores on path_ and reads their messages
 * through settingsLog, and TearDown removes everything. A derived fixture that overrides TearDown
 * must still call this one.
 */
#pragma once

#include "engine/base/Trace.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <stdlib.h>
#include <string>
#include <vector>

namespace engine::test {

// A fresh directory per test, and the trace captured so a test can read the
// log lines and setting records the store produced.
class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so the string must be writable and dir_ is set only
        // afterwards.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "snuggle-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = (dir_ / "settings.sqlite").string();
        Trace::instance().setCapture(true);
        // The trace is shared by the whole process and may still hold an earlier test's lines.
        Trace::instance().clearCaptured();
    }

    void TearDown() override {
        Trace::instance().setCapture(false);
        std::error_code ec;
        // Gives the owner full rights back first, as a directory without them could not be
        // emptied. The error codes keep cleanup from throwing.
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(dir_, ec);
    }

    // The log lines tagged "settings" since the test began.
    static std::vector<std::string> settingsLog() {
        std::vector<std::string> lines;
        for (const std::string& line : Trace::instance().captured()) {
            if (line.find(R"("kind":"log","tag":"settings")") != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    static std::string readBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static void writeBytes(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    static bool exists(const std::string& path) { return std::filesystem::exists(path); }

    std::filesystem::path dir_;
    std::string path_;
};

} // namespace engine::test
