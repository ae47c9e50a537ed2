#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "services/Music.h"

#include <array>
#include <functional>
#include <string>

namespace engine {
class Event;
class Label;
class Node;
class Touch;
} // namespace engine

namespace snugglevale {

// A check that a grown-up passes and a small child does not, before an address
// leaves the game: the rate panel's store page, the big banner's link, a
// more-apps tile's link, the privacy page handed to a browser. On unless a
// grown-up switched it off in the corner, or "parental_gate = off" in game.conf
// or SNUGGLE_PARENTAL_GATE=0 says so; off, every address goes straight to the opener.
//
// On, a card over the running scene asks a sum written in words ("What is
// forty-seven plus thirty-eight?", GateQuestion), a new one each time from the
// seeded random source, answered on a number pad ("gateKey0" to "gateKey9") and
// its "OK" key ("gateDone"). The right answer hands the address to the opener
// (whose allowlist still decides); a wrong answer, the close button ("gateClose")
// or the back key opens nothing and leaves the scene as it was. After a wrong
// answer the next card waits a while before it asks (10 s, doubling up to 60 s
// while the answers stay wrong), so pressing keys at random passes almost never. While the card is
// up it takes every touch and the back key, and the scene-touch gate ("touchState") is closed;
// afterwards it is open again if it was open before, or if someone opened it meanwhile. Trace:
// {"kind":"gate","event":"shown"|"passed"|"refused"[,"reason":...]}, never the answer.
class ParentalGate : public engine::Layer {
public:
    // `opened` runs right after the address was handed to the opener: at once
    // with the gate off, after the right answer with it on, never on a refusal.
    static void openAddress(const std::string& address, std::function<void()> opened = {});
    // The same card before a place of the game itself that only a grown-up may enter (the
    // grown-ups' corner), whatever the setting for addresses says; `passed` runs after the
    // right answer, never on a refusal.
    static void askGrownUp(std::function<void()> passed);
    static bool isOn();
    // The card up in the running scene, or null.
    static ParentalGate* shown();
    // A new run in the same process starts afresh: the last run's question and its
    // wrong answers (and their pause) are forgotten.
    static void forgetLastQuestion();
    // Forgets the wrong answers so far and their pause.
    static void forgetWrongAnswers();

    // The question as the card shows it.
    const std::string& question() const { return question_; }

    bool init(const std::string& address, std::function<void()> opened);
    void onExit() override;

private:
    // Made only through its own initialiser: the plain one stays out of reach.
    using engine::Layer::init;

    static constexpr int kKeys = 10;
    static constexpr int kSlots = 3;

    void listen();
    void buildCard();
    engine::Node* addKey(const std::string& text, engine::Vec2 position, const std::string& name);
    void askNewQuestion();
    void waitThenAsk(double seconds);
    bool onTouchBegan(engine::Touch* touch);
    void press(int digit);
    void answer();
    void pass();
    void refuse(const char* reason);
    void close();

    Music music_;
    std::string address_;
    std::function<void()> opened_;
    std::string question_;
    int answer_ = 0;
    std::string typed_;
    // The card waits out the pause after a wrong answer before it asks.
    bool asking_ = false;
    bool sceneTouchWasOpen_ = true;
    bool closed_ = false;

    // Borrowed: the nodes belong to this layer, the listeners to the dispatcher.
    std::array<engine::Node*, kKeys> keys_{};
    engine::Node* closeButton_ = nullptr;
    engine::Node* doneKey_ = nullptr;
    engine::Label* questionLabel_ = nullptr;
    std::array<engine::Label*, kSlots> typedLabels_{};
};

} // namespace snugglevale
