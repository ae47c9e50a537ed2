/*
 * Gives each test a private folder of compiled node-tree files and points the engine's file system
 * at it. The sources are compiled once per process into a shared folder, which SetUp copies, so a
 * test may damage or move files without touching another's. The asset root, search paths, log
 * capture and loader cache are shared by the whole process, so SetUp saves the first two and
 * TearDown puts them back. A derived fixture that overrides either method must call this one too.
 */
#pragma once

#include "engine/base/Trace.h"
#include "engine/core/CoreFixture.h"
#include "engine/files/FileSystem.h"
#include "engine/nodetree/NodeTreeLoader.h"
#include "nodetree/DocumentWriter.h"
#include "nodetree/NodeTreeCompiler.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>
#include <vector>

// The node-tree fixtures of tests/data/nodetree compiled into a scratch asset
// root, a running scene at 30 frames per second, and the log lines captured.
class NodeTreeFixture : public CoreFixture {
protected:
    static std::filesystem::path sourceDir() {
        return std::filesystem::path(SNUGGLE_TEST_DATA_DIR) / "nodetree";
    }

    // The process id keeps test programs running at the same time apart, and the counter does so
    // for calls within one process: process 4242 gets snuggle-nodetree-4242-0, then
    // snuggle-nodetree-4242-1.
    static std::filesystem::path scratchDir() {
        static std::atomic<int> counter{0};
        auto dir =
            std::filesystem::temp_directory_path() /
            ("snuggle-nodetree-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir);
        return dir;
    }

    // Creates the parent folders, so names with a subfolder work. The stream closes on return, so
    // the bytes can be read back right after the call.
    static void writeBytes(const std::filesystem::path& path,
                           const std::vector<std::uint8_t>& bytes) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    // Compiles every fixture source into `dir`, as the asset build does.
    static void compileFixtures(const std::filesystem::path& dir) {
        engine::nodetree::NodeTreeCompiler compiler(sourceDir());
        for (const std::string& name : compiler.listSources())
            writeBytes(dir / engine::nodetree::NodeTreeCompiler::compiledName(name),
                       engine::nodetree::encodeDocument(compiler.compile(name)));
    }

    // Compiled once per run; each test gets its own copy to change.
    static const std::filesystem::path& compiledFixtures() {
        // Lives as a function-local static: built on the first call and removed at normal program
        // exit. The error_code form of remove_all keeps a failed removal from throwing out of the
        // destructor.
        struct Compiled {
            std::filesystem::path dir = scratchDir();
            Compiled() { compileFixtures(dir); }
            ~Compiled() {
                std::error_code ec;
                std::filesystem::remove_all(dir, ec);
            }
        };
        static const Compiled compiled;
        return compiled.dir;
    }

    void SetUp() override {
        CoreFixture::SetUp();
        assets = scratchDir();
        std::filesystem::copy(compiledFixtures(), assets, std::filesystem::copy_options::recursive);
        // Saved before the setters below replace them.
        savedRoot = engine::FileSystem::instance().assetRoot();
        savedPaths = engine::FileSystem::instance().searchPaths();
        engine::FileSystem::instance().setAssetRoot(assets.string());
        engine::FileSystem::instance().clearSearchPaths();
        engine::Trace::instance().setCapture(true);
        // Tests use the same file names with different contents, so a tree cached by an earlier
        // test must not be served here.
        engine::NodeTreeLoader::purgeCache();
    }

    void TearDown() override {
        engine::Trace::instance().setCapture(false);
        auto& files = engine::FileSystem::instance();
        files.setAssetRoot(savedRoot);
        files.clearSearchPaths();
        // Added back in the saved order after clearing.
        for (const auto& p : savedPaths)
            files.addSearchPath(p);
        std::error_code ec;
        std::filesystem::remove_all(assets, ec);
        CoreFixture::TearDown();
    }

    // The messages logged under the node-tree tag since the test began (or the last clear).
    static std::vector<std::string> nodetreeLog() {
        std::vector<std::string> lines;
        for (const std::string& record : engine::Trace::instance().captured()) {
            // With exceptions turned off, a record that is not JSON parses to a discarded value,
            // which is_object() then filters out.
            const auto j = nlohmann::json::parse(record, nullptr, false);
            if (j.is_object() && j.value("kind", "") == "log" && j.value("tag", "") == "nodetree")
                lines.push_back(j.value("msg", ""));
        }
        return lines;
    }
    static void clearLog() { engine::Trace::instance().clearCaptured(); }

    std::filesystem::path assets;
    std::string savedRoot;
    std::vector<std::string> savedPaths;
};
