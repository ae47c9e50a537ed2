#include "services/ParentalGate.h"

#include "base/GrownUpSettings.h"
#include "base/SceneHelpers.h"
#include "base/StoredKeys.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Color.h"
#include "engine/base/Create.h"
#include "engine/base/FrameClock.h"
#include "engine/base/Trace.h"
#include "engine/director/SceneManager.h"
#include "engine/input/Event.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/KeyboardListener.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchOneByOneListener.h"
#include "engine/net/AddressOpener.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "services/GateQuestion.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace snugglevale {

using namespace engine;

namespace {

// The answer asked for last, which the next question's must differ from.
int gLastAnswer = 0;

ParentalGate* gShown = nullptr;

// Above everything a scene lays over itself (overlays 3, the exit dialog 10), so the card is
// drawn on top and its listeners are asked first.
constexpr float kGateGlobalZ = 20;
constexpr int kGateZ = 1000;

const char* const kShade = "misc/dim.png";
const char* const kPanel = "gate/panel.png";
const char* const kKey = "gate/key.png";
const char* const kClose = "gate/close.png";
const char* const kSlot = "gate/slot.png";
const char* const kFont = "fonts/Andika-Regular.ttf";
const char* const kKeySound = "sounds/selection.mp3";

const Vec2 kClosePosition{776, 536};
const Vec2 kHeaderPosition{480, 515};
const Vec2 kQuestionPosition{480, 466};
constexpr float kHeaderSize = 26;
constexpr float kQuestionSize = 36;
constexpr float kDigitSize = 46;
const Color4B kCocoa{107, 74, 58, 255};
const Color4B kChestnut{183, 123, 87, 255};
const char* const kHeader = "For grown-ups";

// The answer's three places with the OK key beside them, and the keys: 1 to 5 on the
// top row, 6 to 9 and 0 below.
const Vec2 kSlotPositions[] = {{346, 376}, {434, 376}, {522, 376}};
const Vec2 kDonePosition{628, 376};
// A long question ("… seventy-seven plus seventy-eight?") is shrunk to fit beside the padlock.
constexpr float kQuestionWidth = 500;
const char* const kDoneText = "OK";
constexpr float kDoneSize = 34;
const char* const kWaitText = "Please wait a moment.";
// A typed digit stands on the slot's line, not across it.
constexpr float kTypedRaise = 7;
constexpr float kKeyRowY[] = {262, 152};
constexpr float kKeyFirstX = 280;
constexpr float kKeyStepX = 100;
constexpr int kKeysPerRow = 5;

// After a wrong answer the next card waits before it asks: the first pause, doubled after
// each further wrong answer up to the longest; a right answer ends the series.
constexpr double kFirstPause = 10;
constexpr double kLongestPause = 60;

// The pause after the wrong answers so far, in game time. A clock that went back (a new
// run in the same process) ends it.
struct WrongAnswers {
    int inARow = 0;
    double lastAt = 0;

    double pauseLeft(double now) const {
        if (inARow == 0 || now < lastAt)
            return 0;
        const double pause = std::min(kLongestPause, kFirstPause * (1 << std::min(inARow - 1, 8)));
        return std::max(0.0, lastAt + pause - now);
    }
};
WrongAnswers gWrong;

Vec2 keyPosition(int digit) {
    const int place = digit == 0 ? 2 * kKeysPerRow - 1 : digit - 1;
    return {kKeyFirstX + kKeyStepX * static_cast<float>(place % kKeysPerRow),
            kKeyRowY[place / kKeysPerRow]};
}

void traceGate(const char* event, const char* reason = nullptr) {
    if (reason)
        Trace::instance().emit("gate", {{"event", event}, {"reason", reason}});
    else
        Trace::instance().emit("gate", {{"event", event}});
}

Label* makeLabel(const std::string& text, float size, Color4B colour) {
    Label* label = Label::create(text, kFont, size);
    label->setTextColor(colour);
    return label;
}

} // namespace

bool ParentalGate::isOn() {
    return GrownUpSettings::parentalGate();
}

ParentalGate* ParentalGate::shown() {
    return gShown;
}

void ParentalGate::forgetWrongAnswers() {
    gWrong = {};
}

void ParentalGate::openAddress(const std::string& address, std::function<void()> opened) {
    // An address the opener refuses would leave nothing to guard: it goes to the opener (which
    // traces and logs the refusal) without a question, as it does with the gate off.
    if (!isOn() || !AddressOpener::isAllowed(address)) {
        AddressOpener::instance().open(address);
        if (opened)
            opened();
        return;
    }
    Scene* scene = SceneManager::instance().runningScene();
    // One card at a time: a second address asked for by the same touch is dropped.
    if (!scene || gShown)
        return;
    if (ParentalGate* gate = createObject<ParentalGate>(address, std::move(opened)))
        scene->addChild(gate, kGateZ);
}

void ParentalGate::askGrownUp(std::function<void()> passed) {
    Scene* scene = SceneManager::instance().runningScene();
    if (!scene || gShown)
        return;
    if (ParentalGate* gate = createObject<ParentalGate>(std::string(), std::move(passed)))
        scene->addChild(gate, kGateZ);
}

bool ParentalGate::init(const std::string& address, std::function<void()> opened) {
    if (!Layer::init())
        return false;
    address_ = address;
    opened_ = std::move(opened);
    setGlobalZOrder(kGateGlobalZ);
    buildCard();
    listen();
    waitThenAsk(gWrong.pauseLeft(FrameClock::instance().now()));
    gShown = this;
    sceneTouchWasOpen_ = read(keys::touchState);
    write(keys::touchState, false);
    traceGate("shown");
    return true;
}

void ParentalGate::buildCard() {
    const auto add = [this](Node* node, Vec2 position, const std::string& name = {}) {
        node->setPosition(position);
        node->setGlobalZOrder(kGateGlobalZ);
        addChild(node, 0, name);
        return node;
    };
    add(Sprite::create(kShade), kScreenCentre);
    add(Sprite::create(kPanel), kScreenCentre);
    add(makeLabel(kHeader, kHeaderSize, kChestnut), kHeaderPosition);
    questionLabel_ = static_cast<Label*>(
        add(makeLabel("", kQuestionSize, kCocoa), kQuestionPosition, "gateQuestion"));
    for (std::size_t i = 0; i < typedLabels_.size(); ++i) {
        add(Sprite::create(kSlot), kSlotPositions[i]);
        typedLabels_[i] = static_cast<Label*>(add(makeLabel("", kDigitSize, kCocoa),
                                                  kSlotPositions[i] + Vec2{0, kTypedRaise},
                                                  "gateTyped" + std::to_string(i)));
    }
    for (int digit = 0; digit < kKeys; ++digit)
        keys_[static_cast<std::size_t>(digit)] =
            addKey(std::to_string(digit), keyPosition(digit), "gateKey" + std::to_string(digit));
    doneKey_ = addKey(kDoneText, kDonePosition, "gateDone");
    closeButton_ = add(Sprite::create(kClose), kClosePosition, "gateClose");
}

Node* ParentalGate::addKey(const std::string& text, Vec2 position, const std::string& name) {
    Sprite* key = Sprite::create(kKey);
    key->setPosition(position);
    key->setGlobalZOrder(kGateGlobalZ);
    addChild(key, 0, name);
    Label* label = makeLabel(text, text.size() == 1 ? kDigitSize : kDoneSize, kCocoa);
    // On the disc, which sits a little above the picture's centre (its shadow is below).
    const Size size = key->contentSize();
    label->setPosition(size.width / 2, size.height / 2 + 2);
    label->setGlobalZOrder(kGateGlobalZ);
    key->addChild(label);
    return key;
}

void ParentalGate::listen() {
    EventDispatcher& dispatcher = SceneManager::instance().eventDispatcher();
    auto* touches = TouchOneByOneListener::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
    dispatcher.addEventListenerWithSceneGraphPriority(touches, this);
    // The back key is the grown-up's "no" too, and must not open the exit dialog beneath.
    auto* back = KeyboardListener::create();
    const auto isBack = [](KeyCode key) {
        return key == KeyCode::Back || key == KeyCode::Backspace;
    };
    back->onKeyPressed = [isBack](KeyCode key, Event* event) {
        if (isBack(key))
            event->stopPropagation();
    };
    back->onKeyReleased = [this, isBack](KeyCode key, Event* event) {
        if (!isBack(key) || closed_)
            return;
        event->stopPropagation();
        refuse("back");
    };
    dispatcher.addEventListenerWithSceneGraphPriority(back, this);
}

void ParentalGate::forgetLastQuestion() {
    gLastAnswer = 0;
    forgetWrongAnswers();
}

// While the pause after a wrong answer lasts, the card says so and its keys take nothing.
void ParentalGate::waitThenAsk(double seconds) {
    if (seconds <= 0) {
        askNewQuestion();
        return;
    }
    questionLabel_->setText(kWaitText);
    runAction(Sequence::create({
        DelayTime::create(static_cast<float>(seconds)),
        CallFunc::create([this] { askNewQuestion(); }),
    }));
}

void ParentalGate::askNewQuestion() {
    const GateQuestion question = GateQuestion::draw(gLastAnswer);
    gLastAnswer = question.answer;
    answer_ = question.answer;
    question_ = question.text;
    questionLabel_->setText(question_);
    const float width = questionLabel_->contentSize().width;
    questionLabel_->setScale(width > kQuestionWidth ? kQuestionWidth / width : 1.0f);
    asking_ = true;
}

bool ParentalGate::onTouchBegan(Touch* touch) {
    if (closed_)
        return false;
    const Vec2 point = convertToNodeSpace(touch->location());
    const auto hit = [&point](const Node* node) {
        return node && node->boundingBox().containsPoint(point);
    };
    if (hit(closeButton_)) {
        refuse("close");
        return true;
    }
    if (!asking_)
        return true; // the pause after a wrong answer: the keys take nothing
    if (hit(doneKey_)) {
        answer();
        return true;
    }
    for (int digit = 0; digit < kKeys; ++digit)
        if (hit(keys_[static_cast<std::size_t>(digit)])) {
            press(digit);
            break;
        }
    // Every touch is the card's while it is up: nothing beneath may take it.
    return true;
}

// Digits past the third place are not taken: the answer has two or three.
void ParentalGate::press(int digit) {
    music_.playEffect(kKeySound, false);
    if (typed_.size() >= typedLabels_.size())
        return;
    typedLabels_[typed_.size()]->setText(std::to_string(digit));
    typed_ += static_cast<char>('0' + digit);
}

// OK with nothing typed is no answer yet.
void ParentalGate::answer() {
    music_.playEffect(kKeySound, false);
    if (typed_.empty())
        return;
    if (std::stoi(typed_) == answer_) {
        pass();
        return;
    }
    gWrong = {.inARow = gWrong.inARow + 1, .lastAt = FrameClock::instance().now()};
    refuse("wrong");
}

void ParentalGate::pass() {
    gWrong = {};
    traceGate("passed");
    // close() takes the card off the scene: keep what is still to do.
    const std::string address = address_;
    const std::function<void()> opened = std::move(opened_);
    close();
    if (!address.empty())
        AddressOpener::instance().open(address);
    if (opened)
        opened();
}

void ParentalGate::refuse(const char* reason) {
    traceGate("refused", reason);
    close();
}

void ParentalGate::close() {
    closed_ = true;
    gShown = nullptr;
    // Open again if it was open before, or if whoever ends a phase opened it while the card
    // was up (the exit dialog's or an overlay's delayed opening).
    write(keys::touchState, sceneTouchWasOpen_ || read(keys::touchState));
    removeFromParent();
}

void ParentalGate::onExit() {
    // The scene went with the card still up (nothing opens then).
    if (gShown == this)
        gShown = nullptr;
    Layer::onExit();
}

} // namespace snugglevale
