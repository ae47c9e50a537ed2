#pragma once

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Node;
class Sprite;
namespace nodetree {
struct TimelineDesc;
}

// The keyframe animation of a node-tree file, at a fixed 60 frames per second.
// Keyframes drive the position, scale, rotation, opacity, visibility and picture
// of nodes named by paths relative to the node the timeline runs on ("text/yes");
// named animations are frame ranges of the one timeline.
//
// A Timeline is an Action that never finishes: `node->runAction(timeline)` makes it
// drive that node's subtree (names are resolved under that node, so a timeline from
// one file can run on a node of another file), and it steps on the frame clock with
// the node's other actions: it pauses while the node is off stage and goes with the
// node's cleanup. Consequence: stopAllActions() on the node it runs on removes the
// timeline for good, and the Timeline is freed unless someone else retains it. Run
// timelines on node-tree roots and children, never on the layers whose actions a
// scene stops.
//
// Time: each step adds dt exactly in millionths of a frame, so 1/30 s steps advance
// exactly 2 frames each, for ever, without drift. An animation started during a frame
// shows its first frame in that frame and first advances in the next one, whichever
// order the frame's actions run in.
class Timeline : public Action {
public:
    static constexpr int kFramesPerSecond = 60;

    // An empty timeline (no frames, no animations); what a broken file gives.
    static Timeline* create();
    static Timeline* create(std::shared_ptr<const nodetree::TimelineDesc> desc,
                            const std::string& file);
    bool init(std::shared_ptr<const nodetree::TimelineDesc> desc, const std::string& file);

    // Plays the named animation from its first frame; replaces whatever played.
    // Once: stops on the last frame and stays there. Looped: wraps from the last frame
    // to the first. An unknown name logs one line and changes nothing.
    void play(const std::string& name, bool loop);
    // Every driven node takes its pose at `frame`, and the timeline stands there.
    void gotoFrameAndPause(int frame);
    // Plays the whole timeline from `frame` to its last frame (looped: wraps to 0).
    void gotoFrameAndPlay(int frame, bool loop = false);
    void pause();
    void resume();
    bool isPlaying() const { return playing_; }
    int currentFrame() const { return frame_; }
    int lastFrame() const;
    bool hasAnimation(std::string_view name) const;
    // The animation last started with play(), "" after gotoFrame...
    const std::string& currentAnimation() const { return animationName_; }
    bool isLooping() const { return loop_; }
    // Called with the animation's name when a one-shot animation reaches its last frame.
    void setLastFrameCallback(std::function<void(const std::string&)> callback) {
        onLastFrame_ = std::move(callback);
    }
    // The file it came from, for log lines.
    const std::string& file() const { return file_; }
    // The node it runs on (nullptr before runAction and after it was removed).
    Node* node() const { return bound_ ? target_ : nullptr; }

    // --- Action ---
    void startWithTarget(Node* target) override;
    void step(double dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    void cancel() override;

protected:
    Timeline();
    ~Timeline() override;
    template <class T, class... Args> friend T* createObject(Args&&... args);

private:
    struct Binding;
    struct Range {
        int start = 0;
        int end = 0;
        std::vector<std::size_t> tracks; // the tracks that this range moves
    };

    void start(Range range, int frame, bool loop, std::string name);
    void advance(std::int64_t frames);
    void poseDriven();
    void poseAll();
    void applyTrack(std::size_t track, bool force);
    void bind(Node* target);
    void unbind();
    Range rangeFor(int start, int end) const;

    std::shared_ptr<const nodetree::TimelineDesc> desc_;
    std::string file_;
    std::vector<Binding> bindings_; // one per track, filled when bound
    bool bound_ = false;
    enum class PendingPose : std::uint8_t { None, Driven, All };
    PendingPose pendingPose_ = PendingPose::None; // asked for before the timeline had a node

    Range range_;
    std::string animationName_;
    int frame_ = 0;
    bool playing_ = false;
    bool loop_ = false;
    std::int64_t ticks_ = 0; // millionths of a frame not yet shown
    std::uint64_t startedOnClockFrame_ = UINT64_MAX;
    std::function<void(const std::string&)> onLastFrame_;
};

} // namespace engine
