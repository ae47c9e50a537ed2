/*
 * Turns a Document into the JSON form that readDocument reads, and that JSON into CBOR bytes.
 * writeDocument builds the tree through the recursive writeNode and the timeline through
 * writeTimeline; encodeDocument passes the result to the library's encoder. Node values equal to
 * their defaults are left out, so the defaults tested here must match those the reader starts
 * from, or a document changes on its way through.
 */
#include "nodetree/DocumentWriter.h"

namespace engine::nodetree {

namespace {

using nlohmann::json;

json pair(float x, float y) {
    return json::array({x, y});
}

// Without alpha the array has three entries, the only length the reader accepts for a node's
// "color".
json color(const Rgba& c, bool withAlpha) {
    json out = json::array({c.r, c.g, c.b});
    if (withAlpha)
        out.push_back(c.a);
    return out;
}

json writeNode(const NodeDesc& node) {
    json out = json::object();
    if (node.kind != NodeKind::Node)
        out["kind"] = kindName(node.kind);
    if (!node.name.empty())
        out["name"] = node.name;
    if (node.position != Vec2{})
        out["position"] = pair(node.position.x, node.position.y);
    // Depends on the kind just as in the reader: a plain node starts at the Vec2 default, the
    // others at the centre.
    const Vec2 defaultAnchor = node.kind == NodeKind::Node ? Vec2{} : Vec2{0.5f, 0.5f};
    if (node.anchor != defaultAnchor)
        out["anchor"] = pair(node.anchor.x, node.anchor.y);
    if (node.size)
        out["size"] = pair(node.size->width, node.size->height);
    if (node.scale != Vec2{1, 1})
        out["scale"] = pair(node.scale.x, node.scale.y);
    if (node.rotation != 0)
        out["rotation"] = node.rotation;
    if (node.opacity != 255)
        out["opacity"] = node.opacity;
    if (!node.visible)
        out["visible"] = false;
    if (node.z != 0)
        out["z"] = node.z;
    // Tests for presence and not for zero, so a globalZ of 0 is still written.
    if (node.globalZ)
        out["globalZ"] = *node.globalZ;
    if (node.color != Rgba{})
        out["color"] = color(node.color, false);
    // picture, definition and text are written even when empty, because the reader requires the
    // key for that kind.
    switch (node.kind) {
    case NodeKind::Sprite:
        out["picture"] = node.picture;
        break;
    case NodeKind::Particle:
        out["definition"] = node.definition;
        break;
    case NodeKind::Label:
        out["text"] = node.text;
        if (!node.font.empty())
            out["font"] = node.font;
        if (node.fontSize != 24)
            out["fontSize"] = node.fontSize;
        if (node.textColor != Rgba{})
            out["textColor"] = color(node.textColor, true);
        break;
    case NodeKind::Node:
        break;
    }
    if (!node.children.empty()) {
        json children = json::array();
        for (const NodeDesc& child : node.children)
            children.push_back(writeNode(child));
        out["children"] = std::move(children);
    }
    return out;
}

// Undoes the packing of readKeyParts, turning the floats back into the JSON type the reader
// expects for the property.
json keyValue(const Track& track, const KeyFrame& key) {
    switch (track.property) {
    case Property::Position:
    case Property::Scale:
        return pair(key.x, key.y);
    case Property::Rotation:
        return key.x;
    case Property::Opacity:
        // Must be a whole number in JSON: the reader refuses 128.0 for opacity but takes 128.
        return static_cast<int>(key.x);
    case Property::Visible:
        return key.x != 0;
    case Property::Picture:
        // key.x is an index into the track's own picture list; at() throws if it is past the end.
        return track.pictures.at(static_cast<std::size_t>(key.x));
    }
    return nullptr;
}

json writeTimeline(const TimelineDesc& timeline) {
    json out = json::object();
    out["lastFrame"] = timeline.lastFrame;
    json animations = json::array();
    // A braced list made up only of pairs that start with a string becomes a JSON object, so each
    // entry here is an object and not an array.
    for (const Animation& a : timeline.animations)
        animations.push_back({{"name", a.name}, {"start", a.start}, {"end", a.end}});
    out["animations"] = std::move(animations);
    json tracks = json::array();
    for (const Track& track : timeline.tracks) {
        json keys = json::array();
        for (const KeyFrame& key : track.keys) {
            // [frame, value(, ease)]: a third of the size of the object form, and faster to read.
            json k = json::array({key.frame, keyValue(track, key)});
            // The reader refuses an ease on step properties. Leaving out Linear relies on it being
            // the ease KeyFrame starts with.
            if (!isStepProperty(track.property) && key.ease != Ease::Linear)
                k.push_back(easeName(key.ease));
            keys.push_back(std::move(k));
        }
        tracks.push_back({{"node", track.path},
                          {"property", propertyName(track.property)},
                          {"keys", std::move(keys)}});
    }
    out["tracks"] = std::move(tracks);
    return out;
}

} // namespace

// A Document with neither root nor timeline gives only format and version, which readDocument
// refuses.
json writeDocument(const Document& document) {
    json out = {{"format", kFormatName}, {"version", kFormatVersion}};
    if (document.root)
        out["root"] = writeNode(*document.root);
    if (document.timeline)
        out["timeline"] = writeTimeline(*document.timeline);
    return out;
}

std::vector<std::uint8_t> encodeDocument(const Document& document) {
    return json::to_cbor(writeDocument(document));
}

} // namespace engine::nodetree
