#pragma once

#include "engine/base/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine::nodetree {

// The parsed content of one node-tree file: what the compiler checks and
// writes, what the loader reads back and instantiates. Plain data, no engine
// objects, so the compiler and the contract check use it without a scene graph.

inline constexpr const char* kFormatName = "snuggle-nodetree";
inline constexpr int kFormatVersion = 1;

// Limits that keep a hostile or broken file from costing unbounded time or memory.
struct Limits {
    static constexpr std::size_t kMaxFileBytes = 16u << 20;
    static constexpr int kMaxCborDepth = 160;
    static constexpr std::size_t kMaxCborItems = 1'000'000;
    static constexpr std::size_t kMaxStringBytes = 4096;
    static constexpr int kMaxNodeDepth = 64;
    static constexpr std::size_t kMaxNodes = 20'000;
    static constexpr std::size_t kMaxTracks = 20'000;
    static constexpr std::size_t kMaxKeyFrames = 100'000;
    static constexpr std::size_t kMaxAnimations = 4096;
    static constexpr int kMaxLastFrame = 1'000'000;
    static constexpr int kMaxZOrder = 1'000'000;
    // Every coordinate, scale, angle and size stays well inside float range.
    static constexpr double kMaxMagnitude = 1e7;
};

enum class NodeKind : std::uint8_t { Node, Sprite, Particle, Label };

struct Rgba {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Rgba&) const = default;
};

struct NodeDesc {
    NodeKind kind = NodeKind::Node;
    std::string name;
    Vec2 position;
    Vec2 anchor;
    std::optional<Size> size; // sprites without one take their picture's size
    Vec2 scale{1, 1};
    float rotation = 0; // degrees, clockwise
    std::uint8_t opacity = 255;
    bool visible = true;
    int z = 0;
    std::optional<float> globalZ;
    Rgba color; // r, g, b used; a is always 255

    std::string picture;    // sprite
    std::string definition; // particle
    std::string text;       // label
    std::string font;
    float fontSize = 24;
    Rgba textColor;

    std::vector<NodeDesc> children;
};

enum class Property : std::uint8_t { Position, Scale, Rotation, Opacity, Visible, Picture };
enum class Ease : std::uint8_t {
    Linear,
    EaseIn,
    EaseOut,
    EaseInOut,
    CubicIn,
    CubicOut,
    CubicInOut,
    Step
};

// A property that changes in steps (no in-between values).
constexpr bool isStepProperty(Property p) {
    return p == Property::Visible || p == Property::Picture;
}

struct KeyFrame {
    int frame = 0;
    // position / scale: (x, y); rotation, opacity: x; visible: x is 0 or 1;
    // picture: x is the index into the track's pictures.
    float x = 0, y = 0;
    Ease ease = Ease::Linear; // how the value moves from this key to the next
};

struct Track {
    std::string path; // names from the node the timeline runs on, "a/b"; "" is that node
    Property property = Property::Position;
    std::vector<KeyFrame> keys; // strictly increasing frames
    std::vector<std::string> pictures;
};

struct Animation {
    std::string name;
    int start = 0;
    int end = 0;
};

struct TimelineDesc {
    int lastFrame = 0;
    std::vector<Animation> animations;
    std::vector<Track> tracks;
};

struct Document {
    std::optional<NodeDesc> root;
    std::optional<TimelineDesc> timeline;
};

const char* kindName(NodeKind kind);
const char* propertyName(Property property);
const char* easeName(Ease ease);

} // namespace engine::nodetree
