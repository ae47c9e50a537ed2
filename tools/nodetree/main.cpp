// The node-tree compiler: reads the JSON sources under --sources, checks them
// strictly and writes each as CBOR under --output with its compiled name
// ("promotion/BigBannerland.json" → "promotion/BigBannerland.csb"). Every error
// is printed with the source's name and place; any error fails the run, so a
// broken source fails the build.

#include "nodetree/DocumentWriter.h"
#include "nodetree/FormatError.h"
#include "nodetree/NodeTreeCompiler.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::nodetree::NodeTreeCompiler;

namespace {

// Returns the exit code, so main can end with it directly; 2 tells a wrong call from the 1 for
// failed sources.
int usage() {
    std::fprintf(stderr,
                 "usage: snuggle_nodetree_compiler --sources DIR [--output DIR] [SOURCE.json ...]\n"
                 "  without SOURCE names every *.json under DIR is compiled;\n"
                 "  without --output the sources are only checked\n");
    return 2;
}

bool writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::error_code ec;
    // Compiled names may contain folders. The error code is not looked at because a folder that
    // could not be made shows up next: the open fails, the write does nothing and the stream tests
    // false.
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    std::string sources, output;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option at the very end, with no value after it, drops through to the test for a
        // leading dash and gets the usage text instead of being taken for a source.
        if (arg == "--sources" && i + 1 < argc)
            sources = argv[++i];
        else if (arg == "--output" && i + 1 < argc)
            output = argv[++i];
        else if (!arg.empty() && arg[0] == '-')
            return usage();
        else
            names.push_back(arg);
    }
    if (sources.empty())
        return usage();

    NodeTreeCompiler compiler(sources);
    if (names.empty())
        names = compiler.listSources();
    int failures = 0;
    for (const std::string& name : names) {
        // The try sits inside the loop so that a broken source is counted and the rest are still
        // compiled, which shows their errors in the same run.
        try {
            const auto document = compiler.compile(name);
            // Comes after compile(), so a run without --output still finds every error that
            // compiling reports.
            if (output.empty())
                continue;
            const fs::path target = fs::path(output) / NodeTreeCompiler::compiledName(name);
            if (!writeFile(target, engine::nodetree::encodeDocument(document))) {
                std::fprintf(stderr, "nodetree: cannot write %s\n", target.string().c_str());
                ++failures;
            }
        } catch (const engine::nodetree::FormatError& e) {
            std::fprintf(stderr, "nodetree: error: %s\n", e.what());
            ++failures;
        }
    }
    // Sources that succeeded have been written by now and stay in place; only the exit code tells
    // the build about the others.
    if (failures > 0) {
        std::fprintf(stderr, "nodetree: %d of %zu node-tree sources failed\n", failures,
                     names.size());
        return 1;
    }
    return 0;
}
