#pragma once

#include <string>

namespace engine {

// A damaged installation found while the game runs: a node tree that does not load, or
// lacks a node its scene needs. The first report is kept (and traced as a "damaged"
// record); the runtime ends the run with status 1 after the frame in which it came,
// printing line(). Later reports are the same damage seen again and are dropped.
class AssetFault {
public:
    // `file` relative to the asset root; `problem` reads after it ("has no node \"x\"").
    static void report(const std::string& file, const std::string& problem);
    static bool reported();
    // The one line for the player; empty when nothing was reported.
    static const std::string& message();
    // Forgets the report (the runtime does so at boot and shutdown).
    static void clear();

    // The line a damaged installation ends with, from the start-up check or a report:
    // it names the file, what is wrong with it, and asks for a reinstall.
    static std::string line(const std::string& file, const std::string& problem,
                            int moreDamaged = 0);
};

} // namespace engine
