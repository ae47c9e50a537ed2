#include "runtime/SdlRenderer.h"

#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureCache.h"

#include <SDL_image.h>
#include <algorithm>

namespace engine {

namespace {
// About a screenful of pictures readied per drawn frame: a few milliseconds of decoding.
constexpr std::size_t kReadyAheadPixels = 960 * 640;

#ifdef __ANDROID__
constexpr const char* kGLDriver = "opengles2";
#else
constexpr const char* kGLDriver = "opengl";
#endif

int driverIndex(const char* name) {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && SDL_strcmp(info.name, name) == 0)
            return i;
    }
    return -1;
}

SDL_Color vertexColor(Color4B c) {
    return {c.r, c.g, c.b, c.a};
}

std::uint8_t multiply(std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>((a * b + 127) / 255);
}

} // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::create(SDL_Window* window, bool allowGL,
                                                 FontLibrary& fonts, std::string& error) {
    SDL_Renderer* renderer = nullptr;
    if (allowGL) {
        const int gl = driverIndex(kGLDriver);
        if (gl >= 0)
            renderer = SDL_CreateRenderer(window, gl, SDL_RENDERER_ACCELERATED);
        if (!renderer)
            Log::format("runtime", "no %s renderer (%s): drawing in software", kGLDriver,
                        SDL_GetError());
    }
    if (!renderer)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        error = std::string("cannot create a renderer: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, fonts));
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, FontLibrary& fonts)
    : renderer_(renderer), fonts_(fonts), text_(std::make_unique<TextCache>(renderer, fonts_)) {}

SdlRenderer::~SdlRenderer() {
    // Textures may outlive us (a test still holds a sprite): free their GPU
    // copies while the SDL renderer that owns them is still there.
    const std::vector<const Texture*> live(uploaded_.begin(), uploaded_.end());
    for (const Texture* texture : live)
        const_cast<Texture*>(texture)->setBackendHandle(nullptr, {});
    text_.reset();
    SDL_DestroyRenderer(renderer_);
}

std::string SdlRenderer::driverName() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0)
        return "unknown";
    return info.name;
}

SDL_Texture* SdlRenderer::upload(const Texture& texture) {
    if (texture.backendHandle())
        return static_cast<SDL_Texture*>(texture.backendHandle());
    SDL_Surface* pixels = texture.surface();
    if (!pixels)
        return nullptr; // a picture that does not decode; the texture has said so
    SDL_Texture* gpu = SDL_CreateTextureFromSurface(renderer_, pixels);
    if (!gpu) {
        if (failedUploads_.insert(texture.path()).second)
            Log::format("runtime", "cannot upload picture %s: %s", texture.path().c_str(),
                        SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(gpu, SDL_BLENDMODE_BLEND);
    // The GPU copy is the one drawn from now on; a deferred picture's pixels go.
    texture.releasePixels();
    uploaded_.insert(&texture);
    // The slot is the renderer's cache on a shared picture, hence the const_cast.
    const_cast<Texture&>(texture).setBackendHandle(gpu, [this, &texture](void* handle) {
        SDL_DestroyTexture(static_cast<SDL_Texture*>(handle));
        uploaded_.erase(&texture);
    });
    return gpu;
}

void SdlRenderer::render(Scene& scene, Size designSize) {
    // A new scene's pictures go to the GPU about a screenful a frame while the fade
    // still shows the old one, so the frame that first shows them does not carry them all.
    for (const RefPtr<Texture>& texture : TextureCache::instance().takeFresh(kReadyAheadPixels))
        upload(*texture);
    queue_.clear();
    scene.visit(queue_, AffineTransform::identity(), 1.0f);
    queue_.sortByGlobalZ();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    drawQueue(queue_, designSize);
    text_->endFrame();
}

void SdlRenderer::drawQueue(const RenderQueue& queue, Size designSize) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // Exact fit: each axis scales on its own; y flips because design y points up.
    sx_ = designSize.width > 0 ? static_cast<float>(w) / designSize.width : 1.0f;
    sy_ = designSize.height > 0 ? static_cast<float>(h) / designSize.height : 1.0f;
    outHeight_ = static_cast<float>(h);

    const std::vector<Vertex>& vertices = queue.vertices();
    pixels_.resize(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        pixels_[i] = {toPixels(v.position), vertexColor(v.color), {v.u, v.v}};
    }
    for (const DrawCommand& command : queue.commands()) {
        if (command.kind == DrawCommand::Kind::Triangles)
            drawTriangles(command, queue);
        else
            drawText(command);
    }
}

void SdlRenderer::drawTriangles(const DrawCommand& command, const RenderQueue& queue) {
    if (command.indexCount == 0)
        return;
    SDL_Texture* texture = nullptr;
    if (command.texture) {
        texture = upload(*command.texture);
        if (!texture)
            return;
    }
    // Hand SDL only this command's vertices, so it does not walk the whole buffer.
    const int* first = queue.indices().data() + command.firstIndex;
    const auto [lo, hi] = std::minmax_element(first, first + command.indexCount);
    indices_.resize(command.indexCount);
    for (std::uint32_t i = 0; i < command.indexCount; ++i)
        indices_[i] = first[i] - *lo;
    SDL_RenderGeometry(renderer_, texture, pixels_.data() + *lo, *hi - *lo + 1, indices_.data(),
                       static_cast<int>(command.indexCount));
}

void SdlRenderer::drawText(const DrawCommand& command) {
    const Label& label = *command.label;
    const Size size = label.contentSize();
    if (size.width <= 0 || size.height <= 0)
        return;
    // Rasterise at the size the text covers on screen, so scaled windows stay sharp.
    const int pixels = FontLibrary::pointSizeFor(label.fontSize() * sy_);
    const TextCache::Entry* entry = text_->get(label.text(), fonts_.pathFor(label.font()), pixels);
    if (!entry)
        return;
    const Color4B text = label.textColor();
    const Color3B tint = label.color();
    const SDL_Color color{multiply(text.r, tint.r), multiply(text.g, tint.g),
                          multiply(text.b, tint.b),
                          static_cast<std::uint8_t>(text.a * command.opacity + 0.5f)};
    const AffineTransform& m = command.transform;
    const SDL_Vertex quad[4] = {
        {toPixels(m.apply({0, 0})), color, {0, 1}},
        {toPixels(m.apply({size.width, 0})), color, {1, 1}},
        {toPixels(m.apply({size.width, size.height})), color, {1, 0}},
        {toPixels(m.apply({0, size.height})), color, {0, 0}},
    };
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, entry->texture, quad, 4, kQuad, 6);
}

void SdlRenderer::present() {
    SDL_RenderPresent(renderer_);
}

bool SdlRenderer::saveFrame(const std::string& path) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0)
        return false;
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    if (!frame)
        return false;
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, frame->pixels,
                                   frame->pitch) == 0;
    ok = ok && IMG_SavePNG(frame, path.c_str()) == 0;
    SDL_FreeSurface(frame);
    return ok;
}

Size SdlRenderer::measureText(const Label& label) {
    return fonts_.measure(label.text(), label.font(), label.fontSize());
}

} // namespace engine
