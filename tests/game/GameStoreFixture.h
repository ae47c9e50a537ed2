#pragma once

#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "engine/base/Trace.h"
#include "engine/files/FileSystem.h"
#include "engine/settings/StoredSettings.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

// A fresh data directory and stored settings file per test, and a captured trace.
class GameStoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        dataDir =
            std::filesystem::temp_directory_path() /
            ("snuggle-game-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        engine::FileSystem::instance().setWritablePath(dataDir.string());
        engine::StoredSettings::instance().open((dataDir / "settings.sqlite").string());
        engine::Trace::instance().setCapture(true);
    }
    void TearDown() override {
        // No frame ran to empty the release pool: objects the test made would look leaked.
        engine::ReleasePool::instance().drain();
        engine::Trace::instance().setCapture(false);
        engine::StoredSettings::instance().close();
        std::filesystem::remove_all(dataDir);
        engine::Log::setEcho(true);
    }
    static int& counter() {
        static int n = 0;
        return n;
    }
    std::filesystem::path dataDir;
};
