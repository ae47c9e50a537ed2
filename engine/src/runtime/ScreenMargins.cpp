#include "runtime/ScreenMargins.h"

#include "engine/files/FileSystem.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureCache.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kCoverTolerance = 0.5f; // design units: a background placed by hand
constexpr const char* kWideFolder = "wide/";

bool near(float a, float b) {
    return std::abs(a - b) <= kCoverTolerance;
}

// Corners bottom left, bottom right, top right, top left, as RenderQueue keeps them.
bool coversDesign(const Vertex (&c)[4], Size design) {
    return near(c[0].position.x, 0) && near(c[0].position.y, 0) &&
           near(c[1].position.x, design.width) && near(c[1].position.y, 0) &&
           near(c[2].position.x, design.width) && near(c[2].position.y, design.height) &&
           near(c[3].position.x, 0) && near(c[3].position.y, design.height);
}

bool showsWholePicture(const Vertex (&c)[4]) {
    return c[0].u == 0 && c[0].v == 1 && c[1].u == 1 && c[1].v == 1 && c[2].u == 1 && c[2].v == 0 &&
           c[3].u == 0 && c[3].v == 0;
}

// A rectangle of the design plane and the part of a picture drawn over it.
struct Patch {
    Rect area;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1; // left, top, right, bottom of the picture
};

void addPatch(RenderQueue& out, float globalZ, const Texture* picture, const Vertex (&c)[4],
              const Patch& p) {
    if (p.area.size.width <= 0 || p.area.size.height <= 0)
        return;
    const Vertex corners[4] = {
        {{p.area.minX(), p.area.minY()}, c[0].color, p.u0, p.v1},
        {{p.area.maxX(), p.area.minY()}, c[1].color, p.u1, p.v1},
        {{p.area.maxX(), p.area.maxY()}, c[2].color, p.u1, p.v0},
        {{p.area.minX(), p.area.maxY()}, c[3].color, p.u0, p.v0},
    };
    out.addQuad(globalZ, picture, corners, true);
}

Rect intersection(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.minX(), b.minX()), x1 = std::min(a.maxX(), b.maxX());
    const float y0 = std::max(a.minY(), b.minY()), y1 = std::min(a.maxY(), b.maxY());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

} // namespace

void ScreenMargins::extend(const RenderQueue& in, const DesignFit& fit, bool waitForPictures,
                           RenderQueue& out) {
    fit_ = fit;
    waitForPictures_ = waitForPictures;
    out.clear();
    const std::vector<Vertex>& vertices = in.vertices();
    const std::vector<int>& indices = in.indices();
    for (const DrawCommand& command : in.commands()) {
        if (command.kind == DrawCommand::Kind::Text) {
            out.addText(command.globalZ, command.label, command.transform, command.opacity);
            continue;
        }
        // Every run of triangles is a run of quads: indices base+0,1,2, base+0,2,3.
        for (std::uint32_t q = 0; q + 6 <= command.indexCount; q += 6) {
            const int base = indices[command.firstIndex + q];
            const Vertex corners[4] = {vertices[base], vertices[base + 1], vertices[base + 2],
                                       vertices[base + 3]};
            if (coversDesign(corners, fit.design))
                extendQuad(command.globalZ, command.texture, corners, out);
            else
                out.addQuad(command.globalZ, command.texture, corners);
        }
    }
}

void ScreenMargins::extendQuad(float globalZ, const Texture* picture, const Vertex (&c)[4],
                               RenderQueue& out) {
    const Rect visible = fit_.visibleRect();
    if (!picture) { // a colour: it covers the screen
        addPatch(out, globalZ, nullptr, c, {.area = visible});
        return;
    }
    // What is drawn from which picture: the wider art where it reaches, else the picture.
    const Texture* art = showsWholePicture(c) ? wideArtFor(*picture) : nullptr;
    Patch middle{.area = fit_.designRect(), .u0 = c[3].u, .v0 = c[3].v, .u1 = c[1].u, .v1 = c[1].v};
    const Texture* drawn = picture;
    if (art) {
        // The art is centred on the design area, drawn at the picture's own scale.
        const float unit = fit_.design.width / float(picture->pixelsWide());
        const float w = art->pixelsWide() * unit, h = art->pixelsHigh() * unit;
        const Rect reach{(fit_.design.width - w) / 2, (fit_.design.height - h) / 2, w, h};
        const Rect area = intersection(visible, reach);
        middle = {.area = area,
                  .u0 = (area.minX() - reach.minX()) / w,
                  .v0 = (reach.maxY() - area.maxY()) / h,
                  .u1 = (area.maxX() - reach.minX()) / w,
                  .v1 = (reach.maxY() - area.minY()) / h};
        drawn = art;
    }
    addPatch(out, globalZ, drawn, c, middle);
    // Beyond it, the outermost pixels drawn on outwards (half a pixel in, so the
    // filtering reads only the edge).
    const Rect& m = middle.area;
    const float du = 0.5f / float(drawn->pixelsWide()) * (middle.u1 > middle.u0 ? 1 : -1);
    const float dv = 0.5f / float(drawn->pixelsHigh()) * (middle.v1 > middle.v0 ? 1 : -1);
    const float uLeft = middle.u0 + du, uRight = middle.u1 - du;
    const float vTop = middle.v0 + dv, vBottom = middle.v1 - dv;
    addPatch(out, globalZ, drawn, c,
             {.area = {visible.minX(), m.minY(), m.minX() - visible.minX(), m.size.height},
              .u0 = uLeft,
              .v0 = middle.v0,
              .u1 = uLeft,
              .v1 = middle.v1});
    addPatch(out, globalZ, drawn, c,
             {.area = {m.maxX(), m.minY(), visible.maxX() - m.maxX(), m.size.height},
              .u0 = uRight,
              .v0 = middle.v0,
              .u1 = uRight,
              .v1 = middle.v1});
    addPatch(out, globalZ, drawn, c,
             {.area = {m.minX(), m.maxY(), m.size.width, visible.maxY() - m.maxY()},
              .u0 = middle.u0,
              .v0 = vTop,
              .u1 = middle.u1,
              .v1 = vTop});
    addPatch(out, globalZ, drawn, c,
             {.area = {m.minX(), visible.minY(), m.size.width, m.minY() - visible.minY()},
              .u0 = middle.u0,
              .v0 = vBottom,
              .u1 = middle.u1,
              .v1 = vBottom});
}

// "wide/NAME" beside the picture NAME, looked for once per name. A frame that does not
// wait for pictures has the worker decode the art and draws the picture's own edges
// until the art is there.
const Texture* ScreenMargins::wideArtFor(const Texture& picture) {
    const std::string& name = picture.path();
    auto found = wideNames_.find(name);
    if (found == wideNames_.end()) {
        std::string wide;
        if (!name.empty() && name.front() != '/' &&
            !FileSystem::instance().fullPathForFilename(kWideFolder + name).empty())
            wide = kWideFolder + name;
        found = wideNames_.emplace(name, std::move(wide)).first;
    }
    if (found->second.empty())
        return nullptr;
    Texture* art = TextureCache::instance().addImage(found->second);
    if (!art || waitForPictures_ || art->backendHandle() || art->pixelsReady())
        return art;
    art->decodeAhead();
    return nullptr;
}

} // namespace engine
