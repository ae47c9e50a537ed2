#pragma once

#include <SDL.h>
#include <string>
#include <unordered_map>

namespace engine {

class FontLibrary;

// Rasterised text, one texture per text, font file and pixel size. Glyphs are
// drawn white; the renderer tints them with the label's colour, so a colour
// change costs nothing. Entries not drawn for a while are dropped.
class TextCache {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        unsigned long long lastUsed = 0;
    };

    static constexpr unsigned long long kKeepFrames = 300;

    TextCache(SDL_Renderer* renderer, FontLibrary& fonts) : renderer_(renderer), fonts_(fonts) {}
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Null when the text cannot be drawn (no font, empty text).
    const Entry* get(const std::string& text, const std::string& fontPath, int pixelSize);
    // Call once per drawn frame.
    void endFrame();
    std::size_t size() const { return entries_.size(); }

private:
    SDL_Texture* rasterise(const std::string& text, const std::string& fontPath, int pixelSize,
                           int& width, int& height);

    SDL_Renderer* renderer_;
    FontLibrary& fonts_;
    std::unordered_map<std::string, Entry> entries_;
    unsigned long long frame_ = 0;
};

} // namespace engine
