#pragma once

// What the benchmark programs share: samples kept by benchmark name, and the
// figures read from them.

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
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

} // namespace bench
