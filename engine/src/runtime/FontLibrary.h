#pragma once

#include "engine/base/Geometry.h"

#include <SDL_ttf.h>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

namespace engine {

// The fonts labels name, opened through SDL_ttf at the sizes they ask for.
// A label font is an asset ("fonts/Andika-Regular.ttf"), or a bare name looked
// for in fonts/; anything else gets the default font: the game's Andika, else
// the system's Andika, else DejaVu Sans.
class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Empty when no font file exists at all.
    const std::string& defaultPath() const { return default_; }
    const std::string& pathFor(const std::string& fontName);
    // Null when the file does not open.
    TTF_Font* font(const std::string& path, int pointSize);
    // Width of the widest line and the height of all lines, in pixels of `pointSize`.
    bool measure(const std::string& text, TTF_Font* font, int& width, int& height);
    // The size of `text` at `fontSize` design units; an estimate without fonts.
    Size measure(const std::string& text, const std::string& fontName, float fontSize);

    static std::string findDefaultFont();
    static int pointSizeFor(float size);

private:
    std::string default_;
    std::unordered_map<std::string, std::string> paths_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
};

} // namespace engine
