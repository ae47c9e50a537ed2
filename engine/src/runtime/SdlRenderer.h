#pragma once

#include "engine/runtime/Renderer.h"
#include "engine/scene/RenderQueue.h"
#include "runtime/FontLibrary.h"
#include "runtime/ScreenMargins.h"
#include "runtime/TextCache.h"

#include <SDL.h>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class FadeTransition;
class Texture;
struct DrawCommand;

// The renderer on SDL_Renderer: triangles with SDL_RenderGeometry, text
// through SDL_ttf. Colours are straight (not premultiplied) alpha, blended
// with SDL_BLENDMODE_BLEND everywhere: sprites' vertex colours, pictures
// decoded by SDL_image and text from SDL_ttf are all straight alpha.
// Pictures are uploaded the first time they are drawn and kept in the
// Texture's backend slot until the texture or this renderer goes.
class SdlRenderer : public Renderer {
public:
    // OpenGL (OpenGL ES on Android) when it starts, else SDL's software renderer.
    static std::unique_ptr<SdlRenderer> create(SDL_Window* window, bool allowGL, FontLibrary& fonts,
                                               std::string& error);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void render(Scene& scene, Size designSize, ResolutionPolicy policy) override;
    void drawQueue(const RenderQueue& queue, Size designSize, ResolutionPolicy policy) override;
    const RenderStats& lastFrameStats() const override { return stats_; }
    void setDrawsEveryPicture(bool every) override { drawsEveryPicture_ = every; }
    void present() override;
    bool saveFrame(const std::string& path) override;
    bool readFrame(FramePixels& frame) override;
    Size measureText(const Label& label) override;
    std::string driverName() const override;
    bool resetDevice(std::string& error) override;
    void renderTargetsLost() override;

    SDL_Renderer* sdlRenderer() const { return renderer_; }

private:
    SdlRenderer(SDL_Renderer* renderer, FontLibrary& fonts);
    SDL_Texture* upload(const Texture& texture);
    void releaseUploads();
    void drawQueue(const RenderQueue& queue, Size designSize, ResolutionPolicy policy,
                   SDL_Texture* backdrop);
    bool drawFromSnapshot(FadeTransition& fade, Size designSize, ResolutionPolicy policy);
    bool takeSnapshot(FadeTransition& fade, Size designSize, ResolutionPolicy policy);
    void prepareSnapshotPath();
    void prepareFadeDraws();
    void dropSnapshot();
    void forgetSnapshot();
    void releaseLeavingPictures();
    void returnHeapFreedBehindFade(bool fading);
    bool leavesOut(const Texture& texture);
    void forgetPicturesShownSince();
    void uploadDecodedAhead(const FadeTransition* fade);
    std::size_t loopDecodeShare(const FadeTransition* fade) const;
    std::size_t firstUncoveredCommand(const RenderQueue& queue);
    bool coversOutput(const DrawCommand& command, const RenderQueue& queue) const;
    bool verticesOpaque(const DrawCommand& command, const RenderQueue& queue) const;
    double visiblePixels(const SDL_Vertex* vertices, const int* indices, std::size_t count) const;
    void countFill(double pixels, bool blended);
    void drawTriangles(const DrawCommand& command, const RenderQueue& queue);
    void drawIndexed(SDL_Texture* texture, const int* indices, std::uint32_t count, bool blended);
    bool drawAroundClearSpans(const DrawCommand& command, const RenderQueue& queue,
                              SDL_Texture* texture);
    bool drawQuadAroundClearSpans(const Texture& picture, const int* quad, SDL_Texture* texture);
    void drawText(const DrawCommand& command);
    void clipFor(const DrawCommand& command);
    DesignFit fitFor(Size designSize, ResolutionPolicy policy) const;
    const RenderQueue& forOutput(const RenderQueue& queue, Size designSize,
                                 ResolutionPolicy policy);
    SDL_FPoint toPixels(Vec2 p) const {
        const Vec2 pixel = fit_.toSurface(p);
        return {pixel.x, pixel.y};
    }

    SDL_Renderer* renderer_;
    FontLibrary& fonts_;
    std::unique_ptr<TextCache> text_; // reset before the SDL renderer goes
    RenderQueue queue_;
    ScreenMargins margins_;
    RenderQueue extended_; // queue_ with its full-screen pieces carried into the margins
    std::vector<SDL_Vertex> pixels_;
    std::vector<int> indices_;
    std::unordered_set<const Texture*> uploaded_;
    std::unordered_set<std::string> failedUploads_;
    // Pictures left out of frames, by the frames: the first of the run and the last.
    struct LeftOut {
        std::uint64_t since = 0;
        std::uint64_t last = 0;
    };
    std::unordered_map<const Texture*, LeftOut> leftOut_;
    std::uint64_t frame_ = 0; // frames rendered
    // The leaving scene of the fade being drawn, as the fade's second frame showed it.
    struct Snapshot {
        std::uint64_t fade = 0;         // the fade's serial
        SDL_Texture* picture = nullptr; // a render target: lost with the device
        bool released = false;          // the leaving scene's pictures let go
        bool unavailable = false;       // no render target here: the scene is drawn itself
    };
    Snapshot snapshot_;
    bool snapshotPathReady_ = false;
    bool fading_ = false;          // the last frame rendered a fade
    bool freedBehindFade_ = false; // and let the leaving scene's pictures go
    bool drawsEveryPicture_ = true;
    DesignFit fit_;
    SDL_Rect bounds_{}; // where the command being drawn may draw, in output pixels
    float outHeight_ = 0.0f;
    float outWidth_ = 0.0f;
    RenderStats stats_;
    void (*glFlush_)() = nullptr;  // GL drivers only
    void (*glFinish_)() = nullptr; // and only offscreen
};

} // namespace engine
