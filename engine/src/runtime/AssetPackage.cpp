/*
 * Reads a whole file into memory through SDL, giving nullopt rather than partial content on
 * failure; an empty file gives an empty string.
 */
#include "runtime/AssetPackage.h"

#include <SDL.h>
#include <memory>

namespace engine {

std::optional<std::string> AssetPackage::read(const std::string& path) const {
    const std::unique_ptr<SDL_RWops, int (*)(SDL_RWops*)> file(
        SDL_RWFromFile((prefix_ + path).c_str(), "rb"), &SDL_RWclose);
    if (!file)
        return std::nullopt;
    const Sint64 size = SDL_RWsize(file.get());
    // SDL reports an unknown size as negative, which must be caught before the cast to size_t.
    if (size < 0 || size > kMaxFileBytes)
        return std::nullopt;
    std::string content(static_cast<std::size_t>(size), '\0');
    std::size_t done = 0;
    // A compressed asset may come in pieces.
    while (done < content.size()) {
        const std::size_t got =
            SDL_RWread(file.get(), content.data() + done, 1, content.size() - done);
        // No bytes before the reported size is reached means an error or early end, and stopping
        // here also prevents an endless loop.
        if (got == 0)
            return std::nullopt;
        done += got;
    }
    return content;
}

} // namespace engine
