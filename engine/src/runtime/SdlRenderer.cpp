#include "runtime/SdlRenderer.h"

#include "engine/base/Log.h"
#include "engine/director/FadeTransition.h"
#include "engine/director/SceneManager.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureCache.h"
#include "runtime/HeapTrimmer.h"
#include "runtime/PngEncoder.h"

#include <SDL_image.h>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {
// Pictures decoded ahead uploaded per drawn frame, at most (about a screen and a half, and
// a dozen pictures): the copy into the GPU's memory (in llvmpipe, fresh memory the kernel
// must map for each, some 2 ms a screen) and each upload's own cost (a tenth of a
// millisecond or more) stay a small part of the frame. The fade's frames before the coming
// scene shows take about eight screens of pictures so.
constexpr std::size_t kUploadPixelsPerFrame = 3 * 960 * 640 / 2;
constexpr std::size_t kUploadsPerFrame = 12;
// Without the worker the loop decodes them itself, about a screenful a frame at most: a
// new scene's pictures are readied over the first half of its fade, none all at once.
constexpr std::size_t kDecodePixelsPerFrame = 960 * 640;
// A picture the worker has not finished is left out of at most this many frames in a
// row; the next frame that shows it has the main thread decode it (or wait for it),
// so a starved worker never keeps a picture off the screen for long.
constexpr std::uint64_t kFramesLeftOutAtMost = 2;

#if defined(__ANDROID__) || defined(__EMSCRIPTEN__)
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

SDL_Renderer* openRenderer(SDL_Window* window, bool allowGL, std::string& error) {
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
    return renderer;
}

} // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::create(SDL_Window* window, bool allowGL,
                                                 FontLibrary& fonts, std::string& error) {
    SDL_Renderer* renderer = openRenderer(window, allowGL, error);
    if (!renderer)
        return nullptr;
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, fonts));
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, FontLibrary& fonts)
    : renderer_(renderer), fonts_(fonts), text_(std::make_unique<TextCache>(renderer, fonts_)) {
    if (driverName() == "software")
        return;
    glFlush_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFlush"));
    const char* video = SDL_GetCurrentVideoDriver();
    if (video && (SDL_strcmp(video, "offscreen") == 0 || SDL_strcmp(video, "dummy") == 0))
        glFinish_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
}

SdlRenderer::~SdlRenderer() {
    // Textures may outlive us (a test still holds a sprite): free their GPU
    // copies while the SDL renderer that owns them is still there.
    releaseUploads();
    forgetSnapshot();
    text_.reset();
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
}

void SdlRenderer::releaseUploads() {
    const std::vector<const Texture*> live(uploaded_.begin(), uploaded_.end());
    for (const Texture* texture : live)
        const_cast<Texture*>(texture)->setBackendHandle(nullptr, {});
}

// When Android throws the GL context away, SDL makes a new one and says so; the SDL
// renderer still holds the old one and can draw nothing, so it is made again on the
// same window. What was made on the old device goes first, while nothing of ours lives
// on the new one yet: deleting a dead texture's name can then never hit a live one.
// A picture whose pixels were dropped after its upload decodes them again when it is
// next drawn; text is rasterised again. The one render target, a fade's snapshot of its
// leaving scene, goes with the old device; the fade's next frame takes it again on the new
// one, decoding the leaving scene's pictures once more for it.
bool SdlRenderer::resetDevice(std::string& error) {
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    dropSnapshot(); // a render target of the old device; a fade takes it anew
    const bool gl = driverName() != "software";
    const std::vector<const Texture*> lost(uploaded_.begin(), uploaded_.end());
    releaseUploads();
    // A loop that draws every frame has the worker decode again what the GPU lost, so
    // the frames after the reset upload finished pixels instead of decoding them.
    TextureCache::instance().decodeAgainAhead(lost);
    failedUploads_.clear();
    text_.reset();
    SDL_DestroyRenderer(renderer_);
    renderer_ = openRenderer(window, gl, error);
    // Without a renderer SDL's calls fail and draw nothing; the runtime ends the run.
    text_ = std::make_unique<TextCache>(renderer_, fonts_);
    return renderer_ != nullptr;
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
    if (leavesOut(texture))
        return nullptr;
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

// Whether this frame goes without a picture the worker has not finished: yes, unless the
// frame must show every picture, or the picture has been left out of the frames before
// it for as long as it may be (then the main thread takes it from the worker now).
bool SdlRenderer::leavesOut(const Texture& texture) {
    if (drawsEveryPicture_ || texture.pixelsReady() || !TextureCache::instance().decodesOnWorker())
        return false;
    // An entry stands for the frames in a row up to the last (forgetPicturesShownSince).
    auto it = leftOut_.try_emplace(&texture, LeftOut{.since = frame_, .last = frame_}).first;
    it->second.last = frame_;
    const std::uint64_t frames = frame_ - it->second.since;
    if (frames >= kFramesLeftOutAtMost) {
        ++stats_.decodedByMainThread;
        leftOut_.erase(it);
        return false;
    }
    // Left out of this frame rather than decoded in it; the worker readies it next.
    texture.decodeNext();
    ++stats_.notDecodedYet;
    stats_.mostFramesLeftOut =
        std::max(stats_.mostFramesLeftOut, static_cast<std::size_t>(frames + 1));
    return true;
}

// Entries of pictures not left out of the last frame: uploaded since, or not drawn.
void SdlRenderer::forgetPicturesShownSince() {
    for (auto it = leftOut_.begin(); it != leftOut_.end();)
        it = it->second.last + 1 < frame_ ? leftOut_.erase(it) : std::next(it);
}

// A new scene's pictures, decoded on the worker while the fade still shows the old
// scene, go to the GPU a few a frame, so the frame that first shows them carries none.
// Without the worker this frame decodes its share of them itself.
void SdlRenderer::uploadDecodedAhead(const FadeTransition* fade) {
    TextureCache& cache = TextureCache::instance();
    const bool onWorker = cache.decodesOnWorker();
    const std::size_t budget = onWorker ? kUploadPixelsPerFrame : loopDecodeShare(fade);
    if (budget == 0)
        return;
    const std::size_t most = onWorker ? kUploadsPerFrame : SIZE_MAX;
    for (const RefPtr<Texture>& texture : cache.takeDecoded(budget, most))
        upload(*texture);
}

// The pixels this frame decodes without the worker (with one core). While a fade still
// shows the leaving scene, drawn cheaply from its snapshot, the coming scene's pictures
// (the first frame's come first: they were asked for first) are shared out evenly over
// the frames left before it shows, rounded up so the last is done in time. Once it shows,
// its frames are the fade's dearest: what it has not drawn yet waits for the fade's end
// (a picture that appears meanwhile is decoded as it is drawn). Else, and never more
// than, a screenful a frame.
std::size_t SdlRenderer::loopDecodeShare(const FadeTransition* fade) const {
    if (!fade)
        return kDecodePixelsPerFrame;
    if (!fade->showsOutgoing())
        return 0;
    const double interval = SceneManager::instance().animationInterval();
    const double framesLeft =
        interval > 0 ? std::max(1.0, std::ceil(fade->secondsUntilIncoming() / interval)) : 1.0;
    const double share = std::ceil(double(TextureCache::instance().pixelsWaiting()) / framesLeft);
    return std::clamp<std::size_t>(static_cast<std::size_t>(share), 1, kDecodePixelsPerFrame);
}

void SdlRenderer::render(Scene& scene, Size designSize, ResolutionPolicy policy) {
    ++frame_;
    forgetPicturesShownSince();
    auto* fade = dynamic_cast<FadeTransition*>(&scene);
    returnHeapFreedBehindFade(fade != nullptr);
    const bool leaving = fade && fade->showsOutgoing();
    if (!leaving || fade->serial() != snapshot_.fade)
        forgetSnapshot();
    // A kept frame (a shot) draws the leaving scene itself.
    const bool fromSnapshot = leaving && !drawsEveryPicture_;
    // The fade's first frame is the one that built the coming scene: it draws the leaving
    // scene as it stands, already on the GPU, and the next frame takes the snapshot.
    const bool fadeBegins = fromSnapshot && snapshot_.fade != fade->serial();
    if (fromSnapshot)
        snapshot_.fade = fade->serial();
    // Neither of those frames uploads anything: building, or the snapshot, is their share.
    const bool takesSnapshot =
        fromSnapshot && !fadeBegins && !snapshot_.picture && !snapshot_.unavailable;
    if (!fadeBegins && !takesSnapshot)
        uploadDecodedAhead(fade);
    if (!snapshotPathReady_ && !drawsEveryPicture_)
        prepareSnapshotPath();
    if (fromSnapshot && !fadeBegins && drawFromSnapshot(*fade, designSize, policy)) {
        if (!snapshot_.released) {
            releaseLeavingPictures();
            snapshot_.released = true;
        }
        text_->endFrame();
        return;
    }
    queue_.clear();
    scene.visit(queue_, AffineTransform::identity(), 1.0f);
    queue_.sortByGlobalZ();
    drawQueue(forOutput(queue_, designSize, policy), designSize, policy);
    // A kept frame in the first half of a fade draws the leaving scene as it is now,
    // whatever that uploads again; once drawn, that goes again.
    if (leaving && snapshot_.released)
        releaseLeavingPictures();
    text_->endFrame();
}

// The first half of a fade shows the leaving scene from one picture of its first frame,
// the curtain drawn over it as over the scene itself: the same pixels while the scene
// stands still, and from that frame on its pictures need not stay on the GPU beside the
// coming scene's (render, above, lets them go).
bool SdlRenderer::drawFromSnapshot(FadeTransition& fade, Size designSize, ResolutionPolicy policy) {
    if (!snapshot_.picture && !takeSnapshot(fade, designSize, policy)) {
        snapshot_.unavailable = true;
        return false;
    }
    queue_.clear();
    fade.visitCurtain(queue_, AffineTransform::identity(), 1.0f);
    queue_.sortByGlobalZ();
    drawQueue(forOutput(queue_, designSize, policy), designSize, policy, snapshot_.picture);
    return true;
}

// The leaving scene drawn whole into a render target the size of the output, every picture
// in it (one not decoded yet, or let go already, is decoded now). False, drawing nothing,
// where the renderer has no render targets: the fade then draws the scene itself.
bool SdlRenderer::takeSnapshot(FadeTransition& fade, Size designSize, ResolutionPolicy policy) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0)
        return false;
    SDL_Texture* target =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target)
        return false;
    if (SDL_SetRenderTarget(renderer_, target) != 0) {
        SDL_DestroyTexture(target);
        return false;
    }
    // Copied texel for texel onto the output, replacing what is there.
    SDL_SetTextureScaleMode(target, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_NONE);
    const bool every = drawsEveryPicture_;
    drawsEveryPicture_ = true;
    queue_.clear();
    fade.outgoing()->visit(queue_, AffineTransform::identity(), 1.0f);
    queue_.sortByGlobalZ();
    drawQueue(forOutput(queue_, designSize, policy), designSize, policy);
    drawsEveryPicture_ = every;
    SDL_SetRenderTarget(renderer_, nullptr);
    snapshot_.picture = target;
    // Taken again after its device went: what that uploaded goes again.
    if (snapshot_.released)
        releaseLeavingPictures();
    return true;
}

// A GL driver sets up its first render target, and the first copy from one, only when
// asked (llvmpipe compiles code for it then: some 7 ms of the main thread). Asked here, in
// a frame that is not kept (the splash's second frame, with nothing else to do), with a
// tiny target copied onto the output before the frame is drawn over it, so the first
// fade's snapshot does not pay for it. The frame's own pixels are the same: its clear, or
// the opaque picture that covers the whole output, replaces what the copy left.
void SdlRenderer::prepareSnapshotPath() {
    snapshotPathReady_ = true;
    constexpr int kSide = 16;
    SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                            SDL_TEXTUREACCESS_TARGET, kSide, kSide);
    if (!target)
        return;
    if (SDL_SetRenderTarget(renderer_, target) == 0) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_SetTextureScaleMode(target, SDL_ScaleModeNearest);
        SDL_SetTextureBlendMode(target, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer_, target, nullptr, nullptr);
        prepareFadeDraws();
    }
    SDL_DestroyTexture(target);
}

// The curtain: a colour blended over the snapshot, a draw the splash never makes. A GL
// driver that compiles code for each kind of draw when first asked (llvmpipe: some 7 ms of
// the first fade's second frame) does so here. Drawn clear, and replaced by the frame.
void SdlRenderer::prepareFadeDraws() {
    const SDL_Vertex quad[4] = {{{0, 0}, {0, 0, 0, 0}, {0, 0}},
                                {{2, 0}, {0, 0, 0, 0}, {1, 0}},
                                {{2, 2}, {0, 0, 0, 0}, {1, 1}},
                                {{0, 2}, {0, 0, 0, 0}, {0, 1}}};
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, nullptr, quad, 4, kQuad, 6);
}

// The picture only: the fade goes on from where it was, and its next frame takes it anew.
void SdlRenderer::dropSnapshot() {
    if (snapshot_.picture)
        SDL_DestroyTexture(snapshot_.picture);
    snapshot_.picture = nullptr;
}

void SdlRenderer::forgetSnapshot() {
    dropSnapshot();
    snapshot_ = {};
}

void SdlRenderer::renderTargetsLost() {
    dropSnapshot();
}

// Once the leaving scene is drawn from its snapshot, the GPU copies and pixels of every
// picture the cache no longer names go: the coming scene has asked the cache for its own,
// so none of those is one of them (a picture still named may be shared, and stays).
// Should one be drawn again (a shot, the snapshot taken anew) it is decoded and uploaded
// again, as after a device reset.
void SdlRenderer::releaseLeavingPictures() {
    TextureCache& cache = TextureCache::instance();
    std::vector<const Texture*> leaving;
    for (const Texture* texture : uploaded_)
        if (cache.textureForKey(texture->path()) != texture)
            leaving.push_back(texture);
    for (const Texture* texture : leaving) {
        const_cast<Texture*>(texture)->setBackendHandle(nullptr, {});
        texture->releasePixels();
    }
    freedBehindFade_ = freedBehindFade_ || !leaving.empty();
}

// The driver's copies of the leaving scene's pictures came from holes in the heap, and
// glibc keeps them resident when freed: the coming scene's copies fill some of them, the
// rest would count in every later peak. Once the fade is over, what is still free is given
// back on the trimmer's thread. Not sooner: pages given back are faulted in again by
// whoever next uses them, and in the fade's own frames that is the main thread uploading.
// With one core the trimmer's thread would take its time from the main thread.
void SdlRenderer::returnHeapFreedBehindFade(bool fading) {
    const bool ended = fading_ && !fading;
    fading_ = fading;
    if (!ended || !freedBehindFade_)
        return;
    freedBehindFade_ = false;
    const TextureCache& cache = TextureCache::instance();
    if (cache.decodesAhead() && cache.decodesOnWorker())
        HeapTrimmer::instance().trimSoon();
}

// The queue as this output shows it: on an output of another shape than the design, what
// covers the design area carried on into the margins; else the queue as it is.
const RenderQueue& SdlRenderer::forOutput(const RenderQueue& queue, Size designSize,
                                          ResolutionPolicy policy) {
    const DesignFit fit = fitFor(designSize, policy);
    if (!fit.hasMargins())
        return queue;
    margins_.extend(queue, fit, drawsEveryPicture_, extended_);
    return extended_;
}

DesignFit SdlRenderer::fitFor(Size designSize, ResolutionPolicy policy) const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return DesignFit::compute(designSize, {float(w), float(h)}, policy);
}

void SdlRenderer::drawQueue(const RenderQueue& queue, Size designSize, ResolutionPolicy policy) {
    drawQueue(queue, designSize, policy, nullptr);
}

// `backdrop` (a snapshot the size of the output) is laid over the cleared output before
// the commands, unless they hide it.
void SdlRenderer::drawQueue(const RenderQueue& queue, Size designSize, ResolutionPolicy policy,
                            SDL_Texture* backdrop) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // The view's fit for this output's size: where the design area lands, y flipped
    // because design y points up.
    fit_ = DesignFit::compute(designSize, {float(w), float(h)}, policy);
    outHeight_ = static_cast<float>(h);
    outWidth_ = static_cast<float>(w);
    stats_ = {};
    stats_.screenPixels = double(w) * double(h);

    const std::vector<Vertex>& vertices = queue.vertices();
    pixels_.resize(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        pixels_[i] = {toPixels(v.position), vertexColor(v.color), {v.u, v.v}};
    }
    const std::vector<DrawCommand>& commands = queue.commands();
    const std::size_t first = firstUncoveredCommand(queue);
    stats_.hidden = first;
    if (first == 0) { // else every pixel is drawn over by an opaque picture
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        if (backdrop) {
            SDL_RenderCopy(renderer_, backdrop, nullptr, nullptr);
            countFill(stats_.screenPixels, false);
        }
    }
    for (std::size_t i = first; i < commands.size(); ++i) {
        clipFor(commands[i]);
        if (commands[i].kind == DrawCommand::Kind::Triangles)
            drawTriangles(commands[i], queue);
        else
            drawText(commands[i]);
    }
    if (fit_.hasMargins())
        SDL_RenderSetClipRect(renderer_, nullptr);
}

// With margins, only what carries a background on into them is drawn there; the rest
// shows inside the design area alone, as it would on a 3:2 screen.
void SdlRenderer::clipFor(const DrawCommand& command) {
    bounds_ = {0, 0, int(outWidth_), int(outHeight_)};
    if (!fit_.hasMargins())
        return;
    if (!command.overMargins) {
        const SDL_FPoint topLeft = toPixels({0, fit_.design.height});
        const SDL_FPoint bottomRight = toPixels({fit_.design.width, 0});
        const int left = int(std::lround(topLeft.x)), top = int(std::lround(topLeft.y));
        bounds_ = {left, top, int(std::lround(bottomRight.x)) - left,
                   int(std::lround(bottomRight.y)) - top};
    }
    SDL_RenderSetClipRect(renderer_, &bounds_);
}

// The last command that paints the whole output with an opaque picture hides every
// command before it (the playground's full-screen stations over the grid): those are
// not drawn at all. 0 when nothing covers the output.
std::size_t SdlRenderer::firstUncoveredCommand(const RenderQueue& queue) {
    const std::vector<DrawCommand>& commands = queue.commands();
    for (std::size_t i = commands.size(); i-- > 0;) {
        const DrawCommand& command = commands[i];
        if (command.kind != DrawCommand::Kind::Triangles || !command.texture ||
            !coversOutput(command, queue) || !verticesOpaque(command, queue))
            continue;
        // Opaque is known once decoded; a picture this frame leaves out covers nothing.
        if (upload(*command.texture) && command.texture->opaque())
            return i;
    }
    return 0;
}

// One of the command's quads is an upright rectangle over the whole output.
bool SdlRenderer::coversOutput(const DrawCommand& command, const RenderQueue& queue) const {
    constexpr std::uint32_t kQuadIndices = 6;
    const int* indices = queue.indices().data() + command.firstIndex;
    for (std::uint32_t q = 0; q + kQuadIndices <= command.indexCount; q += kQuadIndices) {
        // A quad is corners base..base+3 (bottom left, bottom right, top right, top left).
        const SDL_FPoint a = pixels_[indices[q]].position;
        const SDL_FPoint b = pixels_[indices[q + 1]].position;
        const SDL_FPoint c = pixels_[indices[q + 2]].position;
        const SDL_FPoint d = pixels_[indices[q + 5]].position;
        const bool upright = a.y == b.y && c.y == d.y && a.x == d.x && b.x == c.x;
        if (upright && std::min(a.x, b.x) <= 0 && std::max(a.x, b.x) >= outWidth_ &&
            std::min(a.y, d.y) <= 0 && std::max(a.y, d.y) >= outHeight_)
            return true;
    }
    return false;
}

bool SdlRenderer::verticesOpaque(const DrawCommand& command, const RenderQueue& queue) const {
    const int* indices = queue.indices().data() + command.firstIndex;
    for (std::uint32_t i = 0; i < command.indexCount; ++i)
        if (pixels_[indices[i]].color.a != 255)
            return false;
    return true;
}

// The pixels the triangles cover on the output, each clipped to it by its bounding box.
double SdlRenderer::visiblePixels(const SDL_Vertex* vertices, const int* indices,
                                  std::size_t count) const {
    double pixels = 0;
    for (std::size_t i = 0; i + 3 <= count; i += 3) {
        const SDL_FPoint p = vertices[indices[i]].position;
        const SDL_FPoint q = vertices[indices[i + 1]].position;
        const SDL_FPoint r = vertices[indices[i + 2]].position;
        const double area =
            std::abs(double(q.x - p.x) * (r.y - p.y) - double(r.x - p.x) * (q.y - p.y)) / 2;
        const double left = std::min({p.x, q.x, r.x}), right = std::max({p.x, q.x, r.x});
        const double bottom = std::min({p.y, q.y, r.y}), top = std::max({p.y, q.y, r.y});
        const double box = (right - left) * (top - bottom);
        const double inside =
            std::max(0.0, std::min<double>(right, outWidth_) - std::max(left, 0.0)) *
            std::max(0.0, std::min<double>(top, outHeight_) - std::max(bottom, 0.0));
        pixels += box > 0 ? area * inside / box : 0;
    }
    return pixels;
}

void SdlRenderer::countFill(double pixels, bool blended) {
    ++stats_.draws;
    (blended ? stats_.blendedPixels : stats_.opaquePixels) += pixels;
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
    // An opaque picture (or colour) at full opacity hides what is beneath exactly as
    // blending it would: drawn without reading the frame back.
    const bool blended =
        (command.texture && !command.texture->opaque()) || !verticesOpaque(command, queue);
    const SDL_BlendMode mode = blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
    if (texture)
        SDL_SetTextureBlendMode(texture, mode);
    else
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    if (blended && drawAroundClearSpans(command, queue, texture))
        return;
    drawIndexed(texture, queue.indices().data() + command.firstIndex, command.indexCount, blended);
}

// Hands SDL only the vertices these indices use, so it does not walk the whole buffer.
void SdlRenderer::drawIndexed(SDL_Texture* texture, const int* indices, std::uint32_t count,
                              bool blended) {
    const auto [lo, hi] = std::minmax_element(indices, indices + count);
    indices_.resize(count);
    for (std::uint32_t i = 0; i < count; ++i)
        indices_[i] = indices[i] - *lo;
    SDL_RenderGeometry(renderer_, texture, pixels_.data() + *lo, *hi - *lo + 1, indices_.data(),
                       static_cast<int>(count));
    countFill(visiblePixels(pixels_.data() + *lo, indices_.data(), count), blended);
}

// A mostly transparent picture drawn whole as one quad (a vignette over the whole
// screen) is drawn band by band, clipped to the parts of each band outside its clear
// middle: those pixels would only be blended with nothing. The same quad is drawn each
// time, so every pixel drawn gets exactly the colour it would get drawn whole; the bands
// share their edges, so none is drawn twice. Only an upright quad showing the whole
// picture; anything else is drawn as it is.
bool SdlRenderer::drawAroundClearSpans(const DrawCommand& command, const RenderQueue& queue,
                                       SDL_Texture* texture) {
    constexpr std::uint32_t kQuadIndices = 6;
    if (!command.texture || command.texture->clearSpans().empty() ||
        command.indexCount % kQuadIndices != 0)
        return false;
    // Quads batched into one command (two vignettes, the menu's and its exit dialog's)
    // each go their own way.
    for (std::uint32_t q = 0; q < command.indexCount; q += kQuadIndices) {
        const int* quad = queue.indices().data() + command.firstIndex + q;
        if (!drawQuadAroundClearSpans(*command.texture, quad, texture))
            drawIndexed(texture, quad, kQuadIndices, true);
    }
    return true;
}

bool SdlRenderer::drawQuadAroundClearSpans(const Texture& picture, const int* index,
                                           SDL_Texture* texture) {
    const std::vector<ClearSpan>& spans = picture.clearSpans();
    // Corners: bottom left, bottom right, top right, top left.
    const SDL_Vertex& bl = pixels_[index[0]];
    const SDL_Vertex& br = pixels_[index[1]];
    const SDL_Vertex& tr = pixels_[index[2]];
    const SDL_Vertex& tl = pixels_[index[5]];
    const auto at = [](const SDL_Vertex& v, float u, float w) {
        return v.tex_coord.x == u && v.tex_coord.y == w;
    };
    const bool upright = tl.position.x == bl.position.x && tr.position.x == br.position.x &&
                         tl.position.y == tr.position.y && bl.position.y == br.position.y &&
                         tl.position.x < tr.position.x && tl.position.y < bl.position.y;
    if (!upright || !at(bl, 0, 1) || !at(br, 1, 1) || !at(tr, 1, 0) || !at(tl, 0, 0))
        return false;
    // Texel edges on the output, rounded the same way wherever two bands meet.
    const float xScale = (tr.position.x - tl.position.x) / float(picture.pixelsWide());
    const float yScale = (bl.position.y - tl.position.y) / float(picture.pixelsHigh());
    const auto column = [&](int x) { return int(std::lround(tl.position.x + x * xScale)); };
    const auto row = [&](int y) { return int(std::lround(tl.position.y + y * yScale)); };
    const auto [lo, hi] = std::minmax_element(index, index + 6);
    const int first = *lo, vertices = *hi - *lo + 1;
    indices_.resize(6);
    for (int i = 0; i < 6; ++i)
        indices_[i] = index[i] - first;
    double drawn = 0;
    const auto drawPart = [&](int left, int top, int right, int bottom) {
        SDL_Rect clip{left, top, right - left, bottom - top};
        if (!SDL_IntersectRect(&clip, &bounds_, &clip))
            return;
        SDL_RenderSetClipRect(renderer_, &clip);
        SDL_RenderGeometry(renderer_, texture, pixels_.data() + first, vertices, indices_.data(),
                           6);
        drawn += double(clip.w) * clip.h;
    };
    const int left = column(0), right = column(picture.pixelsWide());
    int from = 0; // the texel row the next band starts at
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const ClearSpan& span = spans[i];
        drawPart(left, row(from), right, row(span.top)); // rows with nothing clear
        // Neighbouring bands with the same clear middle are one part each side.
        int bottom = span.bottom;
        while (i + 1 < spans.size() && spans[i + 1].top == bottom &&
               spans[i + 1].left == span.left && spans[i + 1].right == span.right)
            bottom = spans[++i].bottom;
        // Into the clear middle rather than short of it: drawing there changes nothing.
        drawPart(left, row(span.top), int(std::ceil(tl.position.x + span.left * xScale)),
                 row(bottom));
        drawPart(int(std::floor(tl.position.x + span.right * xScale)), row(span.top), right,
                 row(bottom));
        from = bottom;
    }
    drawPart(left, row(from), right, row(picture.pixelsHigh()));
    SDL_RenderSetClipRect(renderer_, fit_.hasMargins() ? &bounds_ : nullptr);
    countFill(drawn, true);
    return true;
}

void SdlRenderer::drawText(const DrawCommand& command) {
    const Label& label = *command.label;
    const Size size = label.contentSize();
    if (size.width <= 0 || size.height <= 0)
        return;
    // Rasterise at the size the text covers on screen, so scaled windows stay sharp.
    const int pixels = FontLibrary::pointSizeFor(label.fontSize() * fit_.scaleY);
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
    countFill(visiblePixels(quad, kQuad, 6), true);
}

void SdlRenderer::present() {
    SDL_RenderPresent(renderer_);
    // Presenting to an offscreen (pbuffer) surface is no swap: it neither flushes nor
    // waits for frames still being drawn. Without a flush Mesa kept queueing every
    // frame's commands, with the pictures they use, for good (180 KiB a frame, the
    // pictures of every scene played); without a wait a loop that runs the clock fast
    // piles up frames in flight. Offscreen, each frame is finished as a display's swap
    // would throttle it; a window's swap flushes anyway, and a second flush costs nothing.
    if (glFinish_)
        glFinish_();
    else if (glFlush_)
        glFlush_();
}

bool SdlRenderer::saveFrame(const std::string& path) {
    FramePixels frame;
    std::string error;
    return readFrame(frame) && PngEncoder::save(frame, path, error);
}

bool SdlRenderer::readFrame(FramePixels& frame) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0)
        return false;
    frame.width = w;
    frame.height = h;
    frame.pitch = w * 3;
    frame.rgb.resize(static_cast<std::size_t>(frame.pitch) * h);
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, frame.rgb.data(),
                                frame.pitch) == 0;
}

Size SdlRenderer::measureText(const Label& label) {
    return fonts_.measure(label.text(), label.font(), label.fontSize());
}

} // namespace engine
