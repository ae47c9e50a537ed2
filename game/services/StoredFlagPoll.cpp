/*
 * Checks a stored flag at once and, while it is false, queues a delay and a repeat of the check as
 * actions on the node.
 */
#include "services/StoredFlagPoll.h"

#include "base/StoredKeys.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Node.h"

namespace snugglevale {

namespace {
constexpr double kPollSeconds = 2.0;
} // namespace

void pollStoredFlag(engine::Node* node, const BoolKey& key, std::function<void()> then) {
    // A flag that is already true calls `then` before this function returns.
    if (read(key)) {
        then();
        return;
    }
    // The lambda keeps `key` by reference, so the key must outlive the poll.
    node->runAction(engine::Sequence::create({
        engine::DelayTime::create(kPollSeconds),
        engine::CallFunc::create(
            [node, &key, then = std::move(then)] { pollStoredFlag(node, key, then); }),
    }));
}

} // namespace snugglevale
