/*
 * Turns a label's font name and size into an open SDL_ttf font and measures text with it. A name
 * goes through pathFor() to a file path, then the path and a whole point size go through font() to
 * a handle. Both steps keep their answers, failures included, so a name or a path and size pair is
 * looked up once. The library owns the handles and closes them in its destructor, so callers must
 * neither close them nor use them after that.
 */
#include "runtime/FontLibrary.h"

#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace engine {

namespace {

constexpr const char* kGameFont = "fonts/Andika-Regular.ttf";
constexpr const char* kSystemFonts[] = {
    "/usr/share/fonts/truetype/andika/Andika-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

bool isFile(const std::string& path) {
    // With an error_code a path that cannot be examined counts as no file instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

} // namespace

FontLibrary::FontLibrary() : default_(findDefaultFont()) {
    if (default_.empty())
        Log::write("runtime", "no font found: labels are not drawn");
}

FontLibrary::~FontLibrary() {
    for (auto& [_, font] : fonts_)
        if (font)
            TTF_CloseFont(font);
}

std::string FontLibrary::findDefaultFont() {
    std::string path = FileSystem::instance().fullPathForFilename(kGameFont);
    if (!path.empty())
        return path;
    for (const char* system : kSystemFonts)
        if (isFile(system))
            return system;
    return {};
}

int FontLibrary::pointSizeFor(float size) {
    // 12.5 gives 13 and 0.3 gives 1; the lower bound also keeps measure() from dividing by zero.
    return std::max(1, static_cast<int>(std::lround(size)));
}

const std::string& FontLibrary::pathFor(const std::string& fontName) {
    if (fontName.empty())
        return default_;
    auto it = paths_.find(fontName);
    if (it != paths_.end())
        return it->second;
    const FileSystem& files = FileSystem::instance();
    std::string path = files.fullPathForFilename(fontName);
    if (path.empty()) {
        // "Andika-Regular" is looked for as fonts/Andika-Regular.ttf, while a name that has an
        // extension keeps it.
        const bool hasExtension = std::filesystem::path(fontName).has_extension();
        path = files.fullPathForFilename("fonts/" + fontName + (hasExtension ? "" : ".ttf"));
    }
    if (path.empty()) {
        Log::format("runtime", "font '%s' not found: using the default font", fontName.c_str());
        path = default_;
    }
    // References into an unordered_map survive later insertions, so the returned path stays valid
    // as long as the library.
    return paths_.emplace(fontName, std::move(path)).first->second;
}

TTF_Font* FontLibrary::font(const std::string& path, int pointSize) {
    if (path.empty())
        return nullptr;
    const auto key = std::make_pair(path, pointSize);
    auto it = fonts_.find(key);
    if (it != fonts_.end())
        return it->second;
    TTF_Font* font = TTF_OpenFont(path.c_str(), pointSize);
    if (!font)
        Log::format("runtime", "cannot open font: %s", TTF_GetError());
    fonts_.emplace(key, font); // a failure is remembered too, and logged once
    return font;
}

bool FontLibrary::measure(const std::string& text, TTF_Font* font, int& width, int& height) {
    width = 0;
    int lines = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? end : end - start);
        int w = 0, h = 0;
        if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) != 0)
            return false;
        width = std::max(width, w);
        ++lines;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // The last line adds no gap below it: with a height of 20 and a skip of 24, three lines take
    // 20 + 2 * 24 = 68.
    height = TTF_FontHeight(font) + (lines - 1) * TTF_FontLineSkip(font);
    return true;
}

Size FontLibrary::measure(const std::string& text, const std::string& fontName, float fontSize) {
    const int points = pointSizeFor(fontSize);
    int w = 0, h = 0;
    TTF_Font* f = font(pathFor(fontName), points);
    if (!f || !measure(text, f, w, h))
        return {0.55f * fontSize * static_cast<float>(text.size()), fontSize * 1.2f};
    // Fonts come in whole points; a fractional size scales the measure.
    const float k = fontSize / static_cast<float>(points);
    // At 12.5 the font is opened at 13 points, so both sides shrink by 12.5 / 13.
    return {static_cast<float>(w) * k, static_cast<float>(h) * k};
}

} // namespace engine
