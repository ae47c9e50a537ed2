#pragma once

// What the benchmark programs share: samples kept by benchmark name, the figures
// read from them, and a scratch directory.

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdlib.h> // mkdtemp
#include <string>
#include <system_error>
#include <vector>

namespace bench {

// One entry per sample, by benchmark name, in the program's own unit.
inline std::map<std::string, std::vector<double>>& samples() {
    static std::map<std::string, std::vector<double>> all;
    return all;
}

// The sample at `fraction` of the way from the smallest (0) to the largest (1).
inline double percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0.0;
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at),
                     values.end());
    return values[at];
}

// The middle sample (the upper one of an even count).
inline double median(std::vector<double> values) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A new directory "snuggle-bench-<name>-XXXXXX" under $SNUGGLE_BENCH_DIR (or the
// system's temporary directory), removed with everything in it at the end. Empty
// when it could not be made.
class BenchDirectory {
public:
    explicit BenchDirectory(const std::string& name) {
        const char* chosen = std::getenv("SNUGGLE_BENCH_DIR");
        const std::filesystem::path base = chosen && *chosen
                                               ? std::filesystem::path(chosen)
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / ("snuggle-bench-" + name + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()))
            dir_ = pattern;
    }
    ~BenchDirectory() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    BenchDirectory(const BenchDirectory&) = delete;
    BenchDirectory& operator=(const BenchDirectory&) = delete;

    const std::filesystem::path& path() const { return dir_; }

private:
    std::filesystem::path dir_;
};

} // namespace bench
