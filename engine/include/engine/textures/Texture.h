#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <functional>
#include <string>

struct SDL_Surface;

namespace engine {

// A decoded picture in RGBA, shared by every sprite that shows it. The renderer
// keeps its own GPU copy in the backend slot and is told when the texture dies.
class Texture : public Ref {
public:
    // Takes ownership of the surface (converted to RGBA32 if needed).
    static Texture* createFromSurface(SDL_Surface* surface, const std::string& path);

    const std::string& path() const { return path_; }
    int pixelsWide() const { return width_; }
    int pixelsHigh() const { return height_; }
    Size contentSize() const { return {float(width_), float(height_)}; }
    SDL_Surface* surface() const { return surface_; }

    // Renderer-owned data (e.g. an SDL_Texture) and how to free it.
    void* backendHandle() const { return backendHandle_; }
    void setBackendHandle(void* handle, std::function<void(void*)> free);

private:
    Texture() = default;
    ~Texture() override;

    std::string path_;
    int width_ = 0;
    int height_ = 0;
    SDL_Surface* surface_ = nullptr;
    void* backendHandle_ = nullptr;
    std::function<void(void*)> freeBackend_;
};

} // namespace engine
