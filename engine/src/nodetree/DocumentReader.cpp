/*
 * Turns parsed JSON into node and timeline descriptions, checking values as it goes, and resolves
 * track paths against a node tree. A Reader walks the document from the top down and hands a Path
 * along with the value to small helpers, which return a checked value or throw through Path::fail.
 * Order matters in the walk: a node's kind decides which keys it may have, a timeline's last frame
 * bounds its animations and keyframes, and a track's property decides how its key values are read.
 * Whether tracks name existing nodes is a separate pass, checkTrackTargets, which looks nodes up
 * with findNode.
 */
#include "nodetree/DocumentReader.h"

#include "nodetree/FormatError.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::nodetree {

namespace {

using nlohmann::json;

// Where a value sits in the document, built on the stack as the reader walks
// down and turned into a JSON pointer only when something is wrong.
class Path {
public:
    // The top of the document: with no parent it adds no segment, so its str() is empty.
    Path() = default;
    // Borrows both the parent and the key text, copying neither, so both must outlive this Path. A
    // temporary Path passed as an argument is fine, because it lives until the call returns.
    Path(const Path& parent, std::string_view key) : parent_(&parent), key_(key) {}
    Path(const Path& parent, std::size_t index) : parent_(&parent), index_(index), isIndex_(true) {}

    // Collects segments from the innermost outwards, then reverses them. More than 13 segments are
    // shortened to the first 4 and last 8; at exactly 13 the marker would stand for a single
    // segment, so the path is written in full.
    std::string str() const {
        std::vector<std::string> segments;
        for (const Path* p = this; p->parent_; p = p->parent_)
            segments.push_back(p->isIndex_ ? std::to_string(p->index_) : std::string(p->key_));
        std::reverse(segments.begin(), segments.end());
        // A place deep in a hostile file stays short enough for one log line.
        constexpr std::size_t kHead = 4, kTail = 8;
        std::string out;
        for (std::size_t i = 0; i < segments.size(); ++i) {
            if (segments.size() > kHead + kTail + 1 && i == kHead) {
                out += "/...(" + std::to_string(segments.size() - kHead - kTail) + " more)";
                // Lands one before the first tail segment because the loop's ++i still runs. With
                // 20 segments, 0 to 3 are written, then "/...(8 more)", i becomes 11, and the loop
                // goes on with 12 to 19.
                i = segments.size() - kTail - 1;
                continue;
            }
            out += "/" + segments[i];
        }
        return out;
    }
    // Being [[noreturn]], it lets helpers such as kindValue end in a call to it without a return
    // statement. An error at the top level is reported at "/", since str() is empty there.
    [[noreturn]] void fail(const std::string& message) const {
        const std::string place = str();
        throw FormatError(place.empty() ? "/" : place, message);
    }

private:
    // Null only for the top, which is how str() knows where to stop.
    const Path* parent_ = nullptr;
    std::string_view key_;
    std::size_t index_ = 0;
    // Tells which of key_ and index_ holds the segment. It can't be read off the values, as 0 is a
    // valid index.
    bool isIndex_ = false;
};

// Declared ahead of its definition so that the initializer_list overload below can find it and
// forward to it.
void checkKeys(const json& object, std::span<const std::string_view> allowed, const Path& at);

// For a literal list of keys, which lives until the end of the call.
void checkKeys(const json& object, std::initializer_list<std::string_view> allowed,
               const Path& at) {
    checkKeys(object, std::span<const std::string_view>(allowed.begin(), allowed.size()), at);
}

// The key must be present: find() gives end() for a missing key, and that has no value to read.
// Callers test contains() first. The result refers into the document, so nothing is copied.
const json& member(const json& object, const char* key) {
    return object.find(key).value();
}

void expectObject(const json& j, const Path& at, const char* what) {
    if (!j.is_object())
        at.fail(std::string("expected ") + what + " (an object)");
}

// Stops at the first key outside the list and puts that key in the reported path. The object check
// has to come before this, so that items() yields real keys and not array indexes.
void checkKeys(const json& object, std::span<const std::string_view> allowed, const Path& at) {
    for (const auto& item : object.items()) {
        if (std::find(allowed.begin(), allowed.end(), item.key()) == allowed.end())
            Path(at, item.key()).fail("unknown key \"" + item.key() + "\"");
    }
}

// Accepts whole and fractional JSON numbers alike.
double number(const json& j, const Path& at) {
    if (!j.is_number())
        at.fail("expected a number");
    const double v = j.get<double>();
    // The isfinite test is needed as well as the range test: comparisons with NaN are false, so
    // NaN would pass the magnitude check alone.
    if (!std::isfinite(v) || std::fabs(v) > Limits::kMaxMagnitude)
        at.fail("number out of range");
    return v;
}

// The range is checked on the double; only then is the value rounded to the nearest float.
float floatValue(const json& j, const Path& at) {
    return static_cast<float>(number(j, at));
}

// Both ends of the range are included. A number stored as floating point is refused even when it
// is whole, so 3.0 fails where 3 passes. The max passed in must not be negative, since it is cast
// to unsigned for the comparison.
long long integer(const json& j, const Path& at, long long min, long long max) {
    if (!j.is_number_integer())
        at.fail("expected a whole number");
    // Unsigned values beyond int64 would wrap in get<long long>().
    const bool tooBig =
        j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(max);
    // tooBig is tested first because 18446744073709551615 would come out of get<long long>() as -1
    // and could then pass a range that allows negative numbers, such as the one for "z".
    if (tooBig || j.get<long long>() < min || j.get<long long>() > max)
        at.fail("must be from " + std::to_string(min) + " to " + std::to_string(max));
    const long long v = j.get<long long>();
    return v;
}

bool boolean(const json& j, const Path& at) {
    if (!j.is_boolean())
        at.fail("expected true or false");
    return j.get<bool>();
}

// The limit counts bytes, not characters, so text outside ASCII reaches it with fewer characters.
// An empty text passes; callers that need content check for it themselves.
std::string text(const json& j, const Path& at, std::size_t maxLength = Limits::kMaxStringBytes) {
    if (!j.is_string())
        at.fail("expected a text");
    const auto& s = j.get_ref<const std::string&>();
    if (s.size() > maxLength)
        at.fail("text longer than " + std::to_string(maxLength) + " bytes");
    return s;
}

// Errors in a component are placed at its own index, such as "/root/position/1", while a wrong
// shape is placed at the array itself.
Vec2 pair(const json& j, const Path& at) {
    if (!j.is_array() || j.size() != 2)
        at.fail("expected [x, y]");
    return {floatValue(j[0], Path(at, 0)), floatValue(j[1], Path(at, 1))};
}

// A uniform scale may be written as one number.
Vec2 scaleValue(const json& j, const Path& at) {
    if (j.is_number()) {
        const float s = floatValue(j, at);
        return {s, s};
    }
    // Tested here, although pair() tests it too, so that the message mentions both accepted forms.
    if (!j.is_array())
        at.fail("expected a number or [x, y]");
    return pair(j, at);
}

// With three entries c.a keeps the default of Rgba. allowAlpha decides whether a fourth entry is
// accepted at all.
Rgba color(const json& j, const Path& at, bool allowAlpha) {
    const bool sizeOk = j.is_array() && (j.size() == 3 || (allowAlpha && j.size() == 4));
    if (!sizeOk)
        at.fail(allowAlpha ? "expected [r, g, b] or [r, g, b, a]" : "expected [r, g, b]");
    Rgba c;
    // In the order of the JSON array. The size check above keeps i within these four entries.
    std::uint8_t* channels[] = {&c.r, &c.g, &c.b, &c.a};
    for (std::size_t i = 0; i < j.size(); ++i)
        *channels[i] = static_cast<std::uint8_t>(integer(j[i], Path(at, i), 0, 255));
    return c;
}

NodeKind kindValue(const json& j, const Path& at) {
    const std::string k = text(j, at);
    if (k == "node")
        return NodeKind::Node;
    if (k == "sprite")
        return NodeKind::Sprite;
    if (k == "particle")
        return NodeKind::Particle;
    if (k == "label")
        return NodeKind::Label;
    at.fail("unknown kind \"" + k + "\" (node, sprite, particle or label)");
}

// Compares with propertyName(), which the writer also uses, so the two agree on spelling. A new
// Property has to be added to this candidate list, or its name is refused as unknown.
Property propertyValue(const json& j, const Path& at) {
    const std::string p = text(j, at);
    for (Property candidate : {Property::Position, Property::Scale, Property::Rotation,
                               Property::Opacity, Property::Visible, Property::Picture})
        if (p == propertyName(candidate))
            return candidate;
    at.fail("unknown property \"" + p +
            "\" (position, scale, rotation, opacity, visible or picture)");
}

// Works like propertyValue: an ease missing from the candidate list can't be read, even if
// easeName() has a name for it.
Ease easeValue(const json& j, const Path& at) {
    const std::string e = text(j, at);
    for (Ease candidate : {Ease::Linear, Ease::EaseIn, Ease::EaseOut, Ease::EaseInOut,
                           Ease::CubicIn, Ease::CubicOut, Ease::CubicInOut, Ease::Step})
        if (e == easeName(candidate))
            return candidate;
    at.fail("unknown ease \"" + e + "\"");
}

// '/' is what findNode splits paths at, so a name containing it could never be matched. An empty
// name is allowed and leaves the node unreachable by path.
std::string nodeName(const json& j, const Path& at) {
    std::string name = text(j, at, 256);
    if (name.find('/') != std::string::npos)
        at.fail("a node name cannot contain '/'");
    return name;
}

// Holds the running totals for one document, so a second document needs a new Reader.
class Reader {
public:
    Document read(const json& document) {
        const Path top;
        expectObject(document, top, "a node-tree document");
        // The key check runs before the format check, so a foreign JSON object with other keys is
        // reported for its first unknown key.
        checkKeys(document, {"format", "version", "root", "timeline"}, top);
        if (!document.contains("format") || !document["format"].is_string() ||
            document["format"].get_ref<const std::string&>() != kFormatName)
            Path(top, "format").fail(std::string("must be \"") + kFormatName + "\"");
        if (!document.contains("version"))
            Path(top, "version").fail("missing");
        // With the same lower and upper bound, only exactly kFormatVersion passes. The returned
        // value isn't needed.
        integer(document["version"], Path(top, "version"), kFormatVersion, kFormatVersion);

        Document result;
        // The root counts as depth 1, so kMaxNodeDepth is the number of levels including the root.
        if (document.contains("root"))
            result.root = readNode(member(document, "root"), Path(top, "root"), 1);
        if (document.contains("timeline"))
            result.timeline = readTimeline(member(document, "timeline"), Path(top, "timeline"));
        // A timeline may come without a root, which is why track targets aren't checked here: the
        // caller supplies the tree to checkTrackTargets.
        if (!result.root && !result.timeline)
            top.fail("a document needs a root, a timeline or both");
        return result;
    }

private:
    // Recurses through readChildren. Depth and total count are tested before anything else in the
    // node is read, which bounds both the call stack and the number of NodeDesc built.
    NodeDesc readNode(const json& j, const Path& at, int depth) {
        if (depth > Limits::kMaxNodeDepth)
            at.fail("nodes nested deeper than " + std::to_string(Limits::kMaxNodeDepth));
        if (++nodeCount_ > Limits::kMaxNodes)
            at.fail("more than " + std::to_string(Limits::kMaxNodes) + " nodes");
        expectObject(j, at, "a node");

        NodeDesc node;
        // Read ahead of the loop because the allowed keys and the default anchor depend on it.
        // Without a "kind", the default of NodeDesc stands.
        if (j.contains("kind"))
            node.kind = kindValue(member(j, "kind"), Path(at, "kind"));
        checkKeys(j, allowedKeys(node.kind), at);
        // Sprites, particles and labels start with a centred anchor. This must come before the
        // loop, which replaces it when the node has an "anchor" of its own. The writer leaves out
        // anchors on the basis of the same defaults.
        if (node.kind != NodeKind::Node)
            node.anchor = {0.5f, 0.5f};

        // nlohmann::json keeps object keys sorted, so keys arrive in alphabetical order and not in
        // file order. "kind" and "children" match no branch here, as they are handled before and
        // after the loop.
        for (const auto& item : j.items()) {
            const Path p(at, item.key());
            const std::string& key = item.key();
            const json& v = item.value();
            if (key == "name")
                node.name = nodeName(v, p);
            else if (key == "position")
                node.position = pair(v, p);
            else if (key == "anchor")
                node.anchor = pair(v, p);
            else if (key == "size") {
                const Vec2 s = pair(v, p);
                if (s.x < 0 || s.y < 0)
                    p.fail("a size cannot be negative");
                // size is set only when the key is present, so a size of [0, 0] stays distinct
                // from no size.
                node.size = Size{s.x, s.y};
            } else if (key == "scale")
                node.scale = scaleValue(v, p);
            else if (key == "rotation")
                node.rotation = floatValue(v, p);
            else if (key == "opacity")
                node.opacity = static_cast<std::uint8_t>(integer(v, p, 0, 255));
            else if (key == "visible")
                node.visible = boolean(v, p);
            else if (key == "z")
                node.z = static_cast<int>(integer(v, p, -Limits::kMaxZOrder, Limits::kMaxZOrder));
            else if (key == "globalZ")
                node.globalZ = floatValue(v, p);
            else if (key == "color")
                node.color = color(v, p, false);
            else if (key == "picture")
                node.picture = text(v, p);
            else if (key == "definition")
                node.definition = text(v, p);
            else if (key == "text")
                node.text = text(v, p);
            else if (key == "font")
                node.font = text(v, p);
            else if (key == "fontSize") {
                node.fontSize = floatValue(v, p);
                // Tested after rounding to float, so a tiny positive number that rounds to 0 is
                // refused too.
                if (node.fontSize <= 0 || node.fontSize > 1000)
                    p.fail("a font size must be above 0 and at most 1000");
            } else if (key == "textColor")
                node.textColor = color(v, p, true);
        }
        // Has to follow the loop, where text() has already made sure that "picture" and
        // "definition" are strings; requireKindKeys takes them by string reference without testing
        // again.
        requireKindKeys(node.kind, j, at);
        if (j.contains("children"))
            readChildren(member(j, "children"), Path(at, "children"), depth, node);
        return node;
    }

    // The arrays are static, so the returned span stays valid after the call. A new node key needs
    // an entry in the right lists here, or checkKeys refuses it, and a branch in readNode, or it
    // is accepted and ignored.
    static std::span<const std::string_view> allowedKeys(NodeKind kind) {
        static constexpr std::string_view kNode[] = {
            "kind",    "name",    "position", "anchor",  "size",  "scale",   "rotation",
            "opacity", "visible", "z",        "globalZ", "color", "children"};
        static constexpr std::string_view kSprite[] = {
            "kind",    "name",    "position", "anchor",  "size",  "scale",    "rotation",
            "opacity", "visible", "z",        "globalZ", "color", "children", "picture"};
        static constexpr std::string_view kParticle[] = {
            "kind",    "name",    "position", "anchor",  "size",  "scale",    "rotation",
            "opacity", "visible", "z",        "globalZ", "color", "children", "definition"};
        static constexpr std::string_view kLabel[] = {
            "kind",     "name",    "position", "anchor",   "size",     "scale",
            "rotation", "opacity", "visible",  "z",        "globalZ",  "color",
            "children", "text",    "font",     "fontSize", "textColor"};
        switch (kind) {
        case NodeKind::Sprite:
            return kSprite;
        case NodeKind::Particle:
            return kParticle;
        case NodeKind::Label:
            return kLabel;
        case NodeKind::Node:
            break;
        }
        return kNode;
    }

    // A label needs the "text" key but may leave it empty, whereas a sprite's picture and a
    // particle's definition must have content.
    static void requireKindKeys(NodeKind kind, const json& j, const Path& at) {
        const char* required = kind == NodeKind::Sprite     ? "picture"
                               : kind == NodeKind::Particle ? "definition"
                               : kind == NodeKind::Label    ? "text"
                                                            : nullptr;
        if (required && !j.contains(required))
            at.fail(std::string("a ") + kindName(kind) + " needs \"" + required + "\"");
        // j is const, so operator[] can't insert a missing key and needs it to exist; the check
        // above guarantees that.
        if (kind == NodeKind::Sprite && j["picture"].get_ref<const std::string&>().empty())
            Path(at, "picture").fail("a sprite needs a picture");
        if (kind == NodeKind::Particle && j["definition"].get_ref<const std::string&>().empty())
            Path(at, "definition").fail("a particle node needs a definition file");
    }

    // Keeps children in file order. The set of names covers this one list only, so the same name
    // may occur again under another parent.
    void readChildren(const json& j, const Path& at, int depth, NodeDesc& parent) {
        if (!j.is_array())
            at.fail("expected an array of nodes");
        std::set<std::string> names;
        for (std::size_t i = 0; i < j.size(); ++i) {
            const Path p(at, i);
            parent.children.push_back(readNode(j[i], p, depth + 1));
            // Refers into parent.children, so it is valid only until the next push_back, which may
            // move the elements.
            const std::string& name = parent.children.back().name;
            // Children are found by name: two siblings with one name make the second unreachable.
            if (!name.empty() && !names.insert(name).second)
                Path(p, "name").fail("a sibling already has the name \"" + name + "\"");
        }
    }

    TimelineDesc readTimeline(const json& j, const Path& at) {
        expectObject(j, at, "a timeline");
        checkKeys(j, {"lastFrame", "animations", "tracks"}, at);
        TimelineDesc timeline;
        if (!j.contains("lastFrame"))
            Path(at, "lastFrame").fail("missing");
        // Read first because readAnimations and readTracks use it as the upper bound for frames.
        // With a last frame of 0, only frame 0 is allowed.
        timeline.lastFrame = static_cast<int>(
            integer(member(j, "lastFrame"), Path(at, "lastFrame"), 0, Limits::kMaxLastFrame));
        if (j.contains("animations"))
            readAnimations(member(j, "animations"), Path(at, "animations"), timeline);
        if (j.contains("tracks"))
            readTracks(member(j, "tracks"), Path(at, "tracks"), timeline);
        return timeline;
    }

    // Fills timeline.animations and needs timeline.lastFrame to be set already.
    static void readAnimations(const json& j, const Path& at, TimelineDesc& timeline) {
        if (!j.is_array())
            at.fail("expected an array of animations");
        if (j.size() > Limits::kMaxAnimations)
            at.fail("more than " + std::to_string(Limits::kMaxAnimations) + " animations");
        std::set<std::string> names;
        for (std::size_t i = 0; i < j.size(); ++i) {
            const Path p(at, i);
            const json& a = j[i];
            expectObject(a, p, "an animation");
            checkKeys(a, {"name", "start", "end"}, p);
            for (const char* key : {"name", "start", "end"})
                if (!a.contains(key))
                    Path(p, key).fail("missing");
            Animation animation;
            animation.name = text(member(a, "name"), Path(p, "name"), 256);
            if (animation.name.empty())
                Path(p, "name").fail("an animation needs a name");
            if (!names.insert(animation.name).second)
                Path(p, "name").fail("a second animation named \"" + animation.name + "\"");
            animation.start = static_cast<int>(
                integer(member(a, "start"), Path(p, "start"), 0, timeline.lastFrame));
            animation.end =
                static_cast<int>(integer(member(a, "end"), Path(p, "end"), 0, timeline.lastFrame));
            // Start and end may be equal, which gives an animation of a single frame.
            if (animation.end < animation.start)
                Path(p, "end").fail("ends before it starts");
            timeline.animations.push_back(std::move(animation));
        }
    }

    // A node may have several tracks as long as each drives a different property, so the duplicate
    // check uses the path and property together. Paths are compared as text and not looked up.
    void readTracks(const json& j, const Path& at, TimelineDesc& timeline) {
        if (!j.is_array())
            at.fail("expected an array of tracks");
        if (j.size() > Limits::kMaxTracks)
            at.fail("more than " + std::to_string(Limits::kMaxTracks) + " tracks");
        std::set<std::pair<std::string, Property>> seen;
        for (std::size_t i = 0; i < j.size(); ++i) {
            const Path p(at, i);
            Track track = readTrack(j[i], p, timeline.lastFrame);
            // Copies the path into the set, so track can still be moved into the timeline
            // afterwards.
            if (!seen.emplace(track.path, track.property).second)
                p.fail("a second " + std::string(propertyName(track.property)) + " track for \"" +
                       track.path + "\"");
            timeline.tracks.push_back(std::move(track));
        }
    }

    // Reads one property of one node over time. track.property must be set before the first
    // readKey, which passes the track on to readKeyParts to choose the value format there.
    Track readTrack(const json& j, const Path& at, int lastFrame) {
        expectObject(j, at, "a track");
        checkKeys(j, {"node", "property", "keys"}, at);
        for (const char* key : {"node", "property", "keys"})
            if (!j.contains(key))
                Path(at, key).fail("missing");
        Track track;
        track.path = text(member(j, "node"), Path(at, "node"));
        track.property = propertyValue(member(j, "property"), Path(at, "property"));
        const Path keysAt(at, "keys");
        const json& keys = member(j, "keys");
        if (!keys.is_array() || keys.empty())
            keysAt.fail("expected a non-empty array of keyframes");
        // Added up over all tracks and tested before the keys are read, so an oversized array is
        // refused without being walked.
        keyCount_ += keys.size();
        if (keyCount_ > Limits::kMaxKeyFrames)
            keysAt.fail("more than " + std::to_string(Limits::kMaxKeyFrames) +
                        " keyframes in the file");
        for (std::size_t i = 0; i < keys.size(); ++i) {
            KeyFrame key = readKey(keys[i], Path(keysAt, i), track, lastFrame);
            // Frames must strictly increase: 0, 10, 10 fails at the third key. The order is tested
            // before push_back, while back() is still the previous key.
            if (!track.keys.empty() && key.frame <= track.keys.back().frame) {
                const Path keyAt(keysAt, i);
                (keys[i].is_array() ? Path(keyAt, 0) : Path(keyAt, "frame"))
                    .fail("keyframes must come in increasing frame order");
            }
            track.keys.push_back(key);
        }
        return track;
    }

    // A keyframe is {"frame": f, "value": v, "ease": e} or, shorter (the compiled form), [f, v] or
    // [f, v, e].
    static KeyFrame readKey(const json& j, const Path& at, Track& track, int lastFrame) {
        if (j.is_array()) {
            if (j.size() < 2 || j.size() > 3)
                at.fail("expected [frame, value] or [frame, value, ease]");
            // A null ease pointer means none was given. The path for index 2 is built regardless
            // but used only when there is an ease.
            return readKeyParts(j[0], Path(at, 0), j[1], Path(at, 1),
                                j.size() == 3 ? &j[2] : nullptr, Path(at, 2), track, lastFrame);
        }
        expectObject(j, at, "a keyframe");
        checkKeys(j, {"frame", "value", "ease"}, at);
        for (const char* key : {"frame", "value"})
            if (!j.contains(key))
                Path(at, key).fail("missing");
        const auto ease = j.find("ease");
        // An explicit "ease": null isn't the same as leaving it out: the pointer is then non-null
        // and easeValue refuses the value for not being text.
        return readKeyParts(member(j, "frame"), Path(at, "frame"), member(j, "value"),
                            Path(at, "value"), ease == j.end() ? nullptr : &*ease, Path(at, "ease"),
                            track, lastFrame);
    }

    // Both keyframe forms end up here. Values are packed into floats: position and scale use x and
    // y, the other properties use x alone.
    static KeyFrame readKeyParts(const json& frame, const Path& frameAt, const json& v,
                                 const Path& valueAt, const json* ease, const Path& easeAt,
                                 Track& track, int lastFrame) {
        KeyFrame key;
        key.frame = static_cast<int>(integer(frame, frameAt, 0, lastFrame));
        switch (track.property) {
        case Property::Position: {
            const Vec2 p = pair(v, valueAt);
            key.x = p.x;
            key.y = p.y;
            break;
        }
        case Property::Scale: {
            const Vec2 s = scaleValue(v, valueAt);
            key.x = s.x;
            key.y = s.y;
            break;
        }
        case Property::Rotation:
            key.x = floatValue(v, valueAt);
            break;
        case Property::Opacity:
            key.x = static_cast<float>(integer(v, valueAt, 0, 255));
            break;
        case Property::Visible:
            key.x = boolean(v, valueAt) ? 1.0f : 0.0f;
            break;
        case Property::Picture: {
            std::string picture = text(v, valueAt);
            if (picture.empty())
                valueAt.fail("a picture keyframe needs a picture");
            // key.x holds an index into track.pictures, where each distinct picture is stored
            // once. Keys "a", "b", "a" give indexes 0, 1, 0 and a list of two.
            auto found = std::find(track.pictures.begin(), track.pictures.end(), picture);
            // Must be worked out before push_back, which can invalidate found. For a new picture,
            // found is end(), so the distance equals the old size, the index it is about to get.
            key.x = static_cast<float>(found - track.pictures.begin());
            if (found == track.pictures.end())
                track.pictures.push_back(std::move(picture));
            break;
        }
        }
        if (ease) {
            // Step properties refuse an ease of any value, even the step ease itself. The writer
            // follows this by leaving it out for them.
            if (isStepProperty(track.property))
                easeAt.fail(std::string(propertyName(track.property)) +
                            " changes in steps and takes no ease");
            key.ease = easeValue(*ease, easeAt);
        } else if (isStepProperty(track.property)) {
            // Set here because the file can't state it. For other properties without an ease,
            // key.ease keeps the default of KeyFrame.
            key.ease = Ease::Step;
        }
        return key;
    }

    // Nodes read so far in the whole document, not per parent or level.
    std::size_t nodeCount_ = 0;
    // Keyframes announced so far by all tracks together.
    std::size_t keyCount_ = 0;
};

} // namespace

// A fresh Reader for each call, so the counts start from zero.
Document readDocument(const nlohmann::json& document) {
    return Reader().read(document);
}

// Takes one name off the front of the path per round. For "a/b" it finds "a" below root, leaves
// "b", finds that below "a", and returns it once the path is empty. The root's own name isn't part
// of the path. The pointer refers into root's tree and is valid only as long as that tree isn't
// changed.
const NodeDesc* findNode(const NodeDesc& root, std::string_view path) {
    const NodeDesc* node = &root;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const auto it = std::find_if(node->children.begin(), node->children.end(),
                                     [&](const NodeDesc& child) { return child.name == name; });
        // The empty-name test stops "/a" and "a//b" from matching an unnamed child, whose name is
        // empty as well.
        if (name.empty() || it == node->children.end())
            return nullptr;
        node = &*it;
        // Without a slash this was the last name, and the emptied path ends the loop.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (slash != std::string_view::npos && path.empty())
            return nullptr; // "a/" names nothing
    }
    return node;
}

// Works on finished descriptions, so root may come from a different document than the timeline.
// Stops at the first track that fails.
void checkTrackTargets(const TimelineDesc& timeline, const NodeDesc& root) {
    for (std::size_t i = 0; i < timeline.tracks.size(); ++i) {
        const Track& track = timeline.tracks[i];
        // Built by hand because no Path exists any more. The index matches the file because
        // readTracks keeps tracks in file order and skips none.
        const std::string place = "/timeline/tracks/" + std::to_string(i) + "/node";
        const NodeDesc* node = findNode(root, track.path);
        if (!node)
            throw FormatError(place, "\"" + track.path + "\" names no node");
        if (track.property == Property::Picture && node->kind != NodeKind::Sprite)
            throw FormatError(place, "\"" + track.path + "\" is a " + kindName(node->kind) +
                                         ", and only sprites have pictures");
    }
}

} // namespace engine::nodetree
