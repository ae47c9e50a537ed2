#include "engine/files/AssetFault.h"

#include "engine/base/Trace.h"

namespace engine {

namespace {
std::string gMessage;
} // namespace

void AssetFault::report(const std::string& file, const std::string& problem) {
    if (!gMessage.empty())
        return;
    gMessage = line(file, problem);
    Trace::instance().emit("damaged", {{"file", file}, {"problem", problem}});
}

bool AssetFault::reported() {
    return !gMessage.empty();
}

const std::string& AssetFault::message() {
    return gMessage;
}

void AssetFault::clear() {
    gMessage.clear();
}

std::string AssetFault::line(const std::string& file, const std::string& problem, int moreDamaged) {
    std::string text = "the installation is damaged: \"" + file + "\" " + problem;
    if (moreDamaged == 1)
        text += ", and 1 more file";
    else if (moreDamaged > 1)
        text += ", and " + std::to_string(moreDamaged) + " more files";
    return text + "; please reinstall the game";
}

} // namespace engine
