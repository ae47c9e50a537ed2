/*
 * Draws each text into a texture once and hands that texture back for as long as it stays in use.
 * get() looks up the key, calls rasterise() on a miss and stamps the entry with the current frame,
 * while endFrame() advances the frame count and sweeps out stale entries. The pointer from get()
 * survives later inserts into the map but not the sweep that drops its entry.
 */
#include "runtime/TextCache.h"

#include "runtime/FontLibrary.h"

namespace engine {

TextCache::~TextCache() {
    for (auto& [_, entry] : entries_)
        if (entry.texture)
            SDL_DestroyTexture(entry.texture);
}

SDL_Texture* TextCache::rasterise(const std::string& text, const std::string& fontPath,
                                  int pixelSize, int& width, int& height) {
    TTF_Font* font = fonts_.font(fontPath, pixelSize);
    if (!font || text.empty())
        return nullptr;
    const SDL_Color white{255, 255, 255, 255};
    // Wrapping at width 0 breaks only at newlines.
    SDL_Surface* surface = text.find('\n') == std::string::npos
                               ? TTF_RenderUTF8_Blended(font, text.c_str(), white)
                               : TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, 0);
    if (!surface)
        return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    width = surface->w;
    height = surface->h;
    SDL_FreeSurface(surface);
    if (texture)
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

const TextCache::Entry* TextCache::get(const std::string& text, const std::string& fontPath,
                                       int pixelSize) {
    // The zero bytes keep the parts apart: without them, size 1 with text "23" and size 12 with
    // text "3" would share a key.
    std::string key = fontPath;
    key += '\0';
    key += std::to_string(pixelSize);
    key += '\0';
    key += text;
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        Entry entry;
        entry.texture = rasterise(text, fontPath, pixelSize, entry.width, entry.height);
        // A failure is stored too, with a null texture, so undrawable text is not rasterised again
        // on every request.
        it = entries_.emplace(std::move(key), entry).first;
    }
    it->second.lastUsed = frame_;
    return it->second.texture ? &it->second : nullptr;
}

void TextCache::endFrame() {
    ++frame_;
    // An entry last used at frame 0 survives the sweep at 300 and goes at 360.
    if (frame_ % 60 != 0)
        return;
    std::erase_if(entries_, [this](auto& item) {
        if (frame_ - item.second.lastUsed <= kKeepFrames)
            return false;
        if (item.second.texture)
            SDL_DestroyTexture(item.second.texture);
        return true;
    });
}

} // namespace engine
