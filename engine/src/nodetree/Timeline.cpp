/*
 * Plays keyframe tracks on the nodes below a target. step turns elapsed time into whole frames,
 * advance moves the playhead and handles looping or the end, and applyTrack samples a track and
 * sets the property on its node. Playback may be requested before there is a target: the wanted
 * pose then waits in pendingPose_ until bind has found the nodes. bindings_ runs parallel to the
 * description's tracks, so one index serves both, and it is filled only while bound_ is true.
 */
#include "engine/nodetree/Timeline.h"

#include "engine/base/Create.h"
#include "engine/base/FrameClock.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "nodetree/NodeTreeDocument.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

using nodetree::Ease;
using nodetree::KeyFrame;
using nodetree::Property;
using nodetree::TimelineDesc;
using nodetree::Track;

namespace {

// Parts of a frame are counted in integers, so the remainder carried from step to step gathers no
// floating-point drift.
constexpr std::int64_t kTicksPerFrame = 1'000'000;
// No single step is longer than this; it keeps the tick count far from overflowing.
constexpr double kMaxStepSeconds = 3600.0;

// Maps progress from 0 to 1 onto eased progress. The two halves of the in-out curves meet at 0.5:
// EaseInOut gives 0.125 at 0.25, 0.5 at 0.5 and 0.875 at 0.75. Step stays at 0, which holds the
// earlier key's value.
float eased(Ease ease, float t) {
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::EaseIn:
        return t * t;
    case Ease::EaseOut:
        return 1 - (1 - t) * (1 - t);
    case Ease::EaseInOut:
        return t < 0.5f ? 2 * t * t : 1 - (2 - 2 * t) * (2 - 2 * t) / 2;
    case Ease::CubicIn:
        return t * t * t;
    case Ease::CubicOut:
        return 1 - (1 - t) * (1 - t) * (1 - t);
    case Ease::CubicInOut:
        return t < 0.5f ? 4 * t * t * t : 1 - (2 - 2 * t) * (2 - 2 * t) * (2 - 2 * t) / 2;
    case Ease::Step:
        return 0;
    }
    return t;
}

struct Sample {
    float x = 0, y = 0;
    std::size_t key = 0; // the key at or before the frame (for steps)
};

// The track needs at least one key. Before the first key its value holds, and after the last key
// that one does. With linear keys 0 at frame 0 and 100 at frame 10, frame 4 gives t = 0.4 and the
// value 40; with EaseIn it gives 16.
Sample sample(const Track& track, int frame) {
    const auto& keys = track.keys;
    const auto after = std::upper_bound(keys.begin(), keys.end(), frame,
                                        [](int f, const KeyFrame& k) { return f < k.frame; });
    if (after == keys.begin())
        return {keys.front().x, keys.front().y, 0};
    const std::size_t i = static_cast<std::size_t>(after - keys.begin()) - 1;
    const KeyFrame& a = keys[i];
    // A frame that lies on a key returns the key's exact value, with no arithmetic on it.
    if (after == keys.end() || a.ease == Ease::Step || a.frame == frame)
        return {a.x, a.y, i};
    // Frames strictly increase within a track, so the difference divided by below is not zero.
    const KeyFrame& b = *after;
    const float t =
        eased(a.ease, static_cast<float>(frame - a.frame) / static_cast<float>(b.frame - a.frame));
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, i};
}

// Does the track move anywhere in [start, end]? A key inside the range, or a
// tweened stretch between two different values that the range cuts into.
bool trackMovesIn(const Track& track, int start, int end) {
    const auto& keys = track.keys;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].frame >= start && keys[i].frame <= end)
            return true;
        // Keys at 0 and 100 with different values move during 20..40 although neither lies inside.
        // With equal values or a Step ease nothing changes there, and the track does not count.
        if (i + 1 < keys.size() && keys[i].frame < start && keys[i + 1].frame > end &&
            keys[i].ease != Ease::Step &&
            (keys[i].x != keys[i + 1].x || keys[i].y != keys[i + 1].y))
            return true;
    }
    return false;
}

// Follows names downward from the given node. An empty path is that node itself, and the first
// name not found ends the walk with nullptr.
Node* resolve(Node* from, std::string_view path) {
    Node* node = from;
    while (node && !path.empty()) {
        const std::size_t slash = path.find('/');
        node = node->getChildByName(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return node;
}

} // namespace

// A track's node, found when the timeline gets its node. The node it runs on is
// held by a plain pointer (the action manager keeps it alive while we run on it);
// nodes below it are retained, so a node removed from the tree cannot dangle.
struct Timeline::Binding {
    Node* node = nullptr;
    RefPtr<Node> keep;
    Sprite* sprite = nullptr;
    // Matches no picture index, so the first pose after binding sets the texture.
    std::size_t shownPicture = SIZE_MAX;
};

// Defined here because Binding is complete only in this file, and destroying the list of bindings
// needs the full type.
Timeline::Timeline() = default;
Timeline::~Timeline() = default;

// Has no tracks and a last frame of 0, so it can be run and controlled like any other and moves
// nothing.
Timeline* Timeline::create() {
    return create(std::make_shared<TimelineDesc>(), "");
}

Timeline* Timeline::create(std::shared_ptr<const TimelineDesc> desc, const std::string& file) {
    return createObject<Timeline>(std::move(desc), file);
}

bool Timeline::init(std::shared_ptr<const TimelineDesc> desc, const std::string& file) {
    // Refusing null here lets the other methods use desc_ without a test.
    if (!desc)
        return false;
    desc_ = std::move(desc);
    file_ = file;
    range_ = rangeFor(0, desc_->lastFrame);
    return true;
}

int Timeline::lastFrame() const {
    return desc_->lastFrame;
}

bool Timeline::hasAnimation(std::string_view name) const {
    return std::any_of(desc_->animations.begin(), desc_->animations.end(),
                       [&](const nodetree::Animation& a) { return a.name == name; });
}

// Collects the indices of the tracks a range drives. The whole timeline takes them all; a part
// takes those that move within it, so playing one animation leaves properties it does not animate
// as they are.
Timeline::Range Timeline::rangeFor(int start, int end) const {
    Range range{start, end, {}};
    const bool whole = start == 0 && end == desc_->lastFrame;
    for (std::size_t i = 0; i < desc_->tracks.size(); ++i)
        if (whole || trackMovesIn(desc_->tracks[i], start, end))
            range.tracks.push_back(i);
    return range;
}

void Timeline::play(const std::string& name, bool loop) {
    const auto& animations = desc_->animations;
    const auto it = std::find_if(animations.begin(), animations.end(),
                                 [&](const nodetree::Animation& a) { return a.name == name; });
    // An unknown name is logged and whatever was playing goes on.
    if (it == animations.end()) {
        Log::format("nodetree", "%s: no animation named \"%s\"", file_.c_str(), name.c_str());
        return;
    }
    start(rangeFor(it->start, it->end), it->start, loop, name);
}

void Timeline::gotoFrameAndPlay(int frame, bool loop) {
    const int clamped = std::clamp(frame, 0, desc_->lastFrame);
    if (clamped != frame)
        Log::format("nodetree", "%s: frame %d is outside 0..%d", file_.c_str(), frame,
                    desc_->lastFrame);
    // The range is the whole timeline and not the rest of it, so a loop wraps back to frame 0 and
    // not to the frame it began at.
    start(rangeFor(0, desc_->lastFrame), clamped, loop, "");
}

void Timeline::gotoFrameAndPause(int frame) {
    const int clamped = std::clamp(frame, 0, desc_->lastFrame);
    if (clamped != frame)
        Log::format("nodetree", "%s: frame %d is outside 0..%d", file_.c_str(), frame,
                    desc_->lastFrame);
    range_ = rangeFor(0, desc_->lastFrame);
    animationName_.clear();
    frame_ = clamped;
    playing_ = false;
    loop_ = false;
    ticks_ = 0;
    // Unlike starting playback, this poses all tracks, so the nodes match the frame whatever was
    // shown before. Without a target the pose is left for bind.
    if (bound_)
        poseAll();
    else
        pendingPose_ = PendingPose::All;
}

void Timeline::start(Range range, int frame, bool loop, std::string name) {
    range_ = std::move(range);
    animationName_ = std::move(name);
    frame_ = frame;
    loop_ = loop;
    playing_ = true;
    ticks_ = 0;
    // step compares this with the clock so that time from the frame in which playback began is not
    // counted and the first pose is not skipped.
    startedOnClockFrame_ = FrameClock::instance().frames();
    if (bound_)
        poseDriven();
    else
        pendingPose_ = PendingPose::Driven;
}

void Timeline::pause() {
    playing_ = false;
}

void Timeline::resume() {
    // A run without a loop that has reached its end stays there; starting it again takes play or
    // gotoFrameAndPlay. ticks_ is not reset, so a paused part of a frame counts on.
    if (playing_ || (!loop_ && frame_ >= range_.end))
        return;
    playing_ = true;
    startedOnClockFrame_ = FrameClock::instance().frames();
}

void Timeline::step(double dt) {
    // Written as !(dt > 0) so that NaN is turned away along with zero and negative values.
    if (!playing_ || !bound_ || !(dt > 0))
        return;
    if (FrameClock::instance().frames() == startedOnClockFrame_)
        return;
    // Time worth 1.5 frames adds 1,500,000 ticks: one whole frame is played and 500,000 ticks
    // remain for the next step.
    ticks_ += std::llround(std::min(dt, kMaxStepSeconds) * kFramesPerSecond * kTicksPerFrame);
    const std::int64_t whole = ticks_ / kTicksPerFrame;
    ticks_ %= kTicksPerFrame;
    if (whole > 0)
        advance(whole);
}

void Timeline::advance(std::int64_t frames) {
    if (loop_) {
        const std::int64_t period = range_.end - range_.start;
        // The end frame coincides with the start. In a loop over 10..20, going 5 on from frame 18
        // gives (8 + 5) % 10 = 3, so frame 13. A range of one frame has period 0 and must not
        // reach the modulo.
        frame_ = period == 0
                     ? range_.start
                     : range_.start + static_cast<int>((frame_ - range_.start + frames) % period);
        poseDriven();
        return;
    }
    // The minimum is taken in 64 bits, before the result is narrowed to int.
    frame_ = static_cast<int>(std::min<std::int64_t>(range_.end, frame_ + frames));
    poseDriven();
    if (frame_ < range_.end)
        return;
    // Cleared before the callback, so that a play call made inside it is not undone here.
    playing_ = false;
    if (onLastFrame_) {
        // The callback may start another animation or replace itself.
        const auto callback = onLastFrame_;
        // Copied because a new animation started by the callback overwrites animationName_.
        const std::string name = animationName_;
        // The callback may release the last other reference to this timeline while it is still
        // running.
        RefPtr<Timeline> keepAlive(this);
        callback(name);
    }
}

void Timeline::poseDriven() {
    for (std::size_t i : range_.tracks)
        applyTrack(i, false);
}

void Timeline::poseAll() {
    for (std::size_t i = 0; i < desc_->tracks.size(); ++i)
        applyTrack(i, true);
}

// Needs bindings_ to be filled. With force the picture is set again even if it was the last one
// shown, which restores it after a scene has changed the texture itself.
void Timeline::applyTrack(std::size_t index, bool force) {
    Binding& binding = bindings_[index];
    Node* node = binding.node;
    if (!node)
        return;
    const Track& track = desc_->tracks[index];
    const Sample s = sample(track, frame_);
    switch (track.property) {
    case Property::Position:
        node->setPosition(s.x, s.y);
        break;
    case Property::Scale:
        node->setScaleX(s.x);
        node->setScaleY(s.y);
        break;
    case Property::Rotation:
        node->setRotation(s.x);
        break;
    case Property::Opacity:
        // Rounded and clamped before the cast, since a value such as 300 would otherwise wrap
        // around in eight bits; it becomes 255.
        node->setOpacity(static_cast<std::uint8_t>(std::clamp(std::lround(s.x), 0l, 255l)));
        break;
    case Property::Visible:
        node->setVisible(s.x != 0);
        break;
    case Property::Picture: {
        // Taken from the key and not from s.x, because a value blended between two indices would
        // name an unrelated picture.
        const auto picture = static_cast<std::size_t>(track.keys[s.key].x);
        if (binding.sprite && (force || picture != binding.shownPicture)) {
            binding.sprite->setTexture(track.pictures[picture]);
            binding.shownPicture = picture;
        }
        break;
    }
    }
}

void Timeline::startWithTarget(Node* target) {
    // Releases the nodes of an earlier target before the new one is searched.
    unbind();
    Action::startWithTarget(target);
    bind(target);
}

void Timeline::bind(Node* target) {
    if (!target)
        return;
    const auto& tracks = desc_->tracks;
    bindings_.assign(tracks.size(), Binding{});
    std::size_t missing = 0;
    const std::string* firstMissing = nullptr;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        Node* node = resolve(target, tracks[i].path);
        Sprite* sprite = node ? dynamic_cast<Sprite*>(node) : nullptr;
        // A picture track needs a sprite; the other properties work on any node. Tracks that fail
        // keep an empty binding, which applyTrack skips, and are summed up in one log line.
        if (!node || (tracks[i].property == Property::Picture && !sprite)) {
            if (!firstMissing)
                firstMissing = &tracks[i].path;
            ++missing;
            continue;
        }
        bindings_[i].node = node;
        // The target itself is left out, as described at Binding.
        if (node != target)
            bindings_[i].keep = node;
        bindings_[i].sprite = sprite;
    }
    if (missing > 0)
        Log::format(
            "nodetree",
            "%s: %zu of %zu tracks find no node (or no sprite) under \"%s\", the first \"%s\"",
            file_.c_str(), missing, tracks.size(), target->name().c_str(), firstMissing->c_str());
    bound_ = true;
    // Taken and cleared in one go, so binding to another target later does not repeat an old
    // request.
    const PendingPose pending = std::exchange(pendingPose_, PendingPose::None);
    if (pending == PendingPose::All)
        poseAll();
    if (pending == PendingPose::Driven)
        poseDriven();
}

// The playhead and the playing state stay as they are, so after a new bind the timeline carries on
// from the same frame.
void Timeline::unbind() {
    bound_ = false;
    // Releasing may free nodes that left the tree; swap first so nothing sees a half-cleared list.
    std::vector<Binding> old;
    old.swap(bindings_);
}

void Timeline::stop() {
    unbind();
    Action::stop();
}

// Like stop, this lets go of the retained nodes at once, even if someone still holds the timeline.
void Timeline::cancel() {
    Action::cancel();
    unbind();
    target_ = nullptr;
}

} // namespace engine
