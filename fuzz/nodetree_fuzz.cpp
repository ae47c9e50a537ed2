// libFuzzer target for compiled node-tree files: whatever the bytes, loading
// gives a tree (maybe the empty node) and a timeline (maybe the empty one), and
// running every animation of the timeline on that tree, once and looped, and
// posing it at frames in and out of range, never fails. Build and run: fuzz/run.sh.
#include "engine/base/FrameClock.h"
#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "engine/files/FileSystem.h"
#include "engine/nodetree/NodeTreeLoader.h"
#include "engine/nodetree/Timeline.h"
#include "engine/scene/Node.h"
#include "engine/textures/TextureCache.h"
#include "nodetree/CborDecoder.h"
#include "nodetree/DocumentReader.h"
#include "nodetree/FormatError.h"

#include <cstddef>
#include <cstdint>
#include <span>

using namespace engine;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::setEcho(false);
    // Names in the input look for pictures and particle files in an empty place.
    FileSystem::instance().setAssetRoot("/nonexistent/snuggle-fuzz");
    return 0;
}

namespace {

void stepFrames(Timeline* timeline, int count) {
    for (int i = 0; i < count; ++i) {
        FrameClock::instance().advance(1.0 / 30.0);
        timeline->step(1.0 / 30.0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    Node* root = NodeTreeLoader::loadFromData(bytes, "fuzz.csb");
    Timeline* timeline = NodeTreeLoader::loadTimelineFromData(bytes, "fuzz.csb");
    if (!root || !timeline)
        __builtin_trap(); // never nullptr

    // Off stage the node's actions do not step; the timeline is bound and driven by hand.
    root->runAction(timeline);
    try {
        const auto document = nodetree::readDocument(nodetree::decodeCbor(bytes));
        if (document.timeline)
            for (const auto& animation : document.timeline->animations) {
                timeline->play(animation.name, false);
                stepFrames(timeline, 3);
                timeline->play(animation.name, true);
                stepFrames(timeline, 3);
            }
    } catch (const nodetree::FormatError&) {
        // The loader said so already; the empty tree and timeline were exercised above.
    }
    for (int frame :
         {-1, 0, 1, timeline->lastFrame() / 2, timeline->lastFrame(), timeline->lastFrame() + 1}) {
        timeline->gotoFrameAndPause(frame);
        timeline->gotoFrameAndPlay(frame, true);
        stepFrames(timeline, 2);
    }
    timeline->play("no such animation", true);

    root->cleanup();
    ReleasePool::instance().drain();
    TextureCache::instance().removeAllTextures();
    return 0;
}
