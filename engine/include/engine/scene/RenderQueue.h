#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

#include <cstdint>
#include <vector>

namespace engine {

class Texture;
class Label;

struct Vertex {
    Vec2 position; // design space
    Color4B color;
    float u = 0.0f;
    float v = 0.0f;
};

// One draw call's worth of work. Triangles index into the queue's shared
// vertex buffer; text is rasterised by the renderer, which owns the fonts.
struct DrawCommand {
    enum class Kind { Triangles, Text };
    Kind kind = Kind::Triangles;
    float globalZ = 0.0f;
    const Texture* texture = nullptr; // nullptr: solid colour
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    const Label* label = nullptr;
    AffineTransform transform;
    float opacity = 1.0f;
    // Drawn over the margins beside the design area too (a background carried on into
    // them); everything else shows only inside the design area, as on a 3:2 screen.
    bool overMargins = false;
};

// What a visit of the scene graph produces: draw commands in visit order,
// then ordered by global z-order (stable, so equal z keeps the tree's order).
class RenderQueue {
public:
    void clear();
    // Corners in order: bottom left, bottom right, top right, top left.
    void addQuad(float globalZ, const Texture* texture, const Vertex (&corners)[4],
                 bool overMargins = false);
    // A rectangle of one colour over (0, 0)–size in the node's space.
    void addSolidRect(float globalZ, const AffineTransform& world, Size size, Color3B color,
                      float opacity);
    void addText(float globalZ, const Label* label, const AffineTransform& world, float opacity);
    void sortByGlobalZ();

    const std::vector<DrawCommand>& commands() const { return commands_; }
    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }

private:
    std::vector<DrawCommand> commands_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

} // namespace engine
