#include "services/GrownUpButton.h"

#include "base/SceneHelpers.h"
#include "base/SceneId.h"
#include "base/StoredKeys.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Create.h"
#include "engine/director/SceneManager.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchOneByOneListener.h"
#include "services/ParentalGate.h"
#include "services/SceneChanger.h"

namespace snugglevale {

using namespace engine;

namespace {
const char* const kPicture = "corner/grownup.png";
constexpr int kButtonZ = 40;
// How much it has grown when the hold is long enough.
constexpr float kHeldScale = 1.3f;
constexpr float kRestScale = 1.0f;
constexpr float kLetGoSeconds = 0.15f;
} // namespace

GrownUpButton* GrownUpButton::addTo(Node* layer) {
    GrownUpButton* button = createObject<GrownUpButton>();
    if (!button)
        return nullptr;
    button->setPosition(kPosition);
    layer->addChild(button, kButtonZ, kName);
    return button;
}

bool GrownUpButton::init() {
    if (!initWithFile(kPicture))
        return false;
    auto* listener = TouchOneByOneListener::create();
    // Never swallowed: the scene beneath sees every touch as it always did.
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
    listener->onTouchMoved = [this](Touch* touch, Event*) { onTouchMoved(touch); };
    listener->onTouchEnded = [this](Touch*, Event*) { letGo(); };
    listener->onTouchCancelled = listener->onTouchEnded;
    dispatcher().addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

bool GrownUpButton::contains(Touch* touch) const {
    return boundingBox().containsPoint(parent()->convertToNodeSpace(touch->location()));
}

bool GrownUpButton::onTouchBegan(Touch* touch) {
    // Not while the scene is in a phase of its own (a popup, the exit dialog, a fade)
    // or a gate card is already up.
    if (!isVisible() || !read(keys::touchState) || ParentalGate::shown() || !contains(touch))
        return false;
    holding_ = true;
    stopAllActions();
    runAction(Sequence::create({
        ScaleTo::create(static_cast<float>(kHoldSeconds), kHeldScale),
        CallFunc::create([this] { askGrownUp(); }),
    }));
    return true;
}

void GrownUpButton::onTouchMoved(Touch* touch) {
    if (holding_ && !contains(touch))
        letGo();
}

void GrownUpButton::letGo() {
    if (!holding_)
        return;
    holding_ = false;
    stopAllActions();
    runAction(ScaleTo::create(kLetGoSeconds, kRestScale));
}

void GrownUpButton::askGrownUp() {
    holding_ = false;
    setScale(kRestScale);
    // The scene's own fade, without a sound service of its own (which would set the
    // music's volume again as it is made).
    ParentalGate::askGrownUp([] { SceneChanger().fadeTo(makeScene(SceneId::GrownUpCorner)); });
}

} // namespace snugglevale
