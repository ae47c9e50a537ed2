/*
 * Collects one frame's drawing as a list of commands over shared vertex and index buffers. Nodes
 * add quads and text in visiting order, neighbouring quads merge where they can, and sortByGlobalZ
 * then reorders the commands without touching the buffers. A clear empties all three lists
 * together, since commands refer to index positions.
 */
#include "engine/scene/RenderQueue.h"

#include <algorithm>

namespace engine {

void RenderQueue::clear() {
    commands_.clear();
    vertices_.clear();
    indices_.clear();
}

void RenderQueue::addQuad(float globalZ, const Texture* texture, const Vertex (&corners)[4],
                          bool overMargins) {
    // Taken before the insert, as indices count from the start of the shared buffer: with 4
    // vertices present, the new quad uses 4, 5, 6 and 4, 6, 7.
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), std::begin(corners), std::end(corners));
    const std::uint32_t first = static_cast<std::uint32_t>(indices_.size());
    for (int i : {0, 1, 2, 0, 2, 3})
        indices_.push_back(base + i);
    // Consecutive quads of one picture at one depth become one draw call.
    if (!commands_.empty()) {
        DrawCommand& last = commands_.back();
        // The index check guards the merge after a sort, when the last command may no longer own
        // the end of the index buffer.
        if (last.kind == DrawCommand::Kind::Triangles && last.texture == texture &&
            last.globalZ == globalZ && last.overMargins == overMargins &&
            last.firstIndex + last.indexCount == first) {
            last.indexCount += 6;
            return;
        }
    }
    DrawCommand command;
    command.kind = DrawCommand::Kind::Triangles;
    command.globalZ = globalZ;
    command.texture = texture;
    command.firstIndex = first;
    command.indexCount = 6;
    command.overMargins = overMargins;
    commands_.push_back(command);
}

void RenderQueue::addSolidRect(float globalZ, const AffineTransform& world, Size size,
                               Color3B color, float opacity) {
    // Adding 0.5 rounds to the nearest step: opacity 0.5 gives 128. It must lie between 0 and 1 to
    // fit the byte.
    const Color4B fill{color.r, color.g, color.b,
                       static_cast<std::uint8_t>(opacity * 255.0f + 0.5f)};
    const Vertex corners[4] = {{world.apply({0, 0}), fill},
                               {world.apply({size.width, 0}), fill},
                               {world.apply({size.width, size.height}), fill},
                               {world.apply({0, size.height}), fill}};
    addQuad(globalZ, nullptr, corners);
}

void RenderQueue::addText(float globalZ, const Label* label, const AffineTransform& world,
                          float opacity) {
    DrawCommand command;
    command.kind = DrawCommand::Kind::Text;
    command.globalZ = globalZ;
    // Refers to the label instead of copying its text, so the label has to outlive the command's
    // use.
    command.label = label;
    command.transform = world;
    command.opacity = opacity;
    commands_.push_back(command);
}

void RenderQueue::sortByGlobalZ() {
    // Stable, so commands of equal depth keep the order of the tree.
    std::stable_sort(
        commands_.begin(), commands_.end(),
        [](const DrawCommand& a, const DrawCommand& b) { return a.globalZ < b.globalZ; });
}

} // namespace engine
