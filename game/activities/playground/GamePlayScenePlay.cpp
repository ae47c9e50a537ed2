#include "activities/playground/GamePlayScenePlay.h"

#include "activities/frame/ChainSteps.h"
#include "activities/playground/PlayStations.h"
#include "activities/playground/PlaygroundLevel.h"
#include "base/SceneHelpers.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Create.h"
#include "engine/nodetree/Timeline.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"

#include <string>
#include <vector>

namespace snugglevale {

using namespace engine;

namespace {

// The main timeline: its rest frame for the grid (the end of "gridIn") and its animations.
constexpr int kGridRestFrame = 90;
const char* const kGridIn = "gridIn";
const char* const kBlink = "blink";
const char* const kRadioIn = "radioIn";
const char* const kRadioOn = "radio";
const char* const kWave = "ani1";
const char* const kBreathe = "Breathing";
const char* const kDance = "dance";

const char* const kBannerClosedSound = "sounds/rescueFish.mp3";
const char* const kOpeningSound = "sounds/tool/startPlay.mp3";
const char* const kDanceMusic = "sounds/tool/music.mp3";

// Opening: button 1 is touchable 4 s after the enter transition.
constexpr double kBannerClosedWait = 5.0;
constexpr double kBannerClosedAfter = 2.0;
constexpr double kOpeningIdleAfter = 1.0;
constexpr double kOpeningGridAfter = 1.0;
constexpr double kOpeningButtonAfter = 2.0;
// The idle loop: 0.5 s, wave, 3.5 s, breathe, 3.5 s.
constexpr double kIdleFirst = 0.5;
constexpr double kIdleWave = 3.5;
constexpr double kIdleBreathe = 3.5;
// The chains' waits.
constexpr double kChainStart = 0.3;
constexpr double kStationInShown = 1.0;
constexpr double kStationInReaction = 1.0;
constexpr double kStationOutHidden = 0.5;
constexpr double kStationOutReaction = 1.0;
constexpr double kRadioInAfter = 1.0;
constexpr double kRideTailAfter = 1.0;
constexpr double kDanceUntilDone = 5.0;
constexpr double kFinishReaction = 0.5;
constexpr double kFinishAfter = 1.0;
constexpr Vec2 kRadioHand{485, 210};
constexpr int kFrontZ = 1; // "playAgain", "doneBtn" and "flashPart" above the stations

const PlayStation& row(int k) {
    return play::kStations[k - 1];
}

} // namespace

Scene* GamePlayScenePlay::createScene() {
    PhysicsScene* scene = PhysicsWorld::createScene();
    if (GamePlayScenePlay* layer = create(scene->physicsWorld()))
        scene->addChild(layer);
    return scene;
}

GamePlayScenePlay* GamePlayScenePlay::create(PhysicsWorld* world) {
    return createObject<GamePlayScenePlay>(world);
}

bool GamePlayScenePlay::init(PhysicsWorld* world) {
    return initFrame(kPlaygroundLevel, world);
}

bool GamePlayScenePlay::setUpScene() {
    // The grid is shown; it sits at scale 0 until "gridIn" brings it in.
    grid_ = node("grid");
    grid_->setVisible(true);
    // The stations, their characters and toys, each timeline on its node.
    for (int k = 1; k <= kStations; ++k)
        findStation(k);
    stations_[4].girlTimeline->gotoFrameAndPause(0);
    idleTimelines_ = {stations_[0].dogTimeline, stations_[0].girlTimeline,
                      stations_[1].dogTimeline, stations_[1].girlTimeline,
                      stations_[2].dogTimeline, stations_[3].dogTimeline,
                      stations_[4].dogTimeline, stations_[4].girlTimeline};
    // Play again and done, shared by every station and the finale.
    playAgainBtn_ = node("playAgain");
    doneBtn_ = node("doneBtn");
    for (Node* button : {playAgainBtn_, doneBtn_}) {
        button->setVisible(false);
        button->setLocalZOrder(kFrontZ);
    }
    // The radio, asleep.
    radio_ = node("radio");
    radioOff_ = radio_->getChildByName("off");
    radioOn_ = radio_->getChildByName("on");
    radioOff_->setVisible(true);
    radioOn_->setVisible(false);
    // The flash of a station opening or closing.
    flashPart_ = static_cast<ParticleSystem*>(node("flashPart"));
    flashPart_->stopSystem();
    flashPart_->setLocalZOrder(kFrontZ);
    return true;
}

void GamePlayScenePlay::findStation(int k) {
    const PlayStation& r = row(k);
    Station& s = stations_[k - 1];
    s.button = node(r.button);
    s.node = node(r.station);
    s.timeline = runTimeline(s.node, r.stationFile);
    s.node->setVisible(false);
    s.dog = s.node->getChildByName(r.dog);
    s.dogTimeline = runTimeline(s.dog, r.dogFile);
    if (r.girl) {
        s.girl = s.node->getChildByName(r.girl);
        s.girlTimeline = runTimeline(s.girl, r.girlFile);
    }
    s.toy = node(r.toy);
}

// Per station: its button (blinking on the grid), its toy, then play again or done;
// then the radio (the hand on it) and the finish (the done button shown, pulsing).
std::array<GamePlayScenePlay::Stage, GamePlayScenePlay::kStageCount>
GamePlayScenePlay::makeStages() {
    std::array<Stage, kStageCount> rows{};
    for (const PlayStation& r : play::kStations) {
        rows[buttonStage(r.k)] = {.target = r.button,
                                  .offer = {.mainLoop = r.button},
                                  .chain = {.tapped = &GamePlayScenePlay::stationIn, .k = r.k}};
        rows[toyStage(r.k)] = {.target = r.toy,
                               .chain = {.tapped = &GamePlayScenePlay::ride, .k = r.k}};
        rows[afterRideStage(r.k)] = {.target = "playAgain",
                                     .orTarget = "doneBtn",
                                     .chain = {.tapped = &GamePlayScenePlay::playAgain,
                                               .orTapped = &GamePlayScenePlay::stationOut,
                                               .k = r.k}};
    }
    rows[kRadioStage] = {.target = "radio",
                         .offer = {.hand = kRadioHand},
                         .chain = {.tapped = &GamePlayScenePlay::dance}};
    rows[kFinishStage] = {.target = "doneBtn",
                          .offer = {.pulse = "doneBtn", .shows = "doneBtn"},
                          .chain = {.tapped = &GamePlayScenePlay::finish}};
    return rows;
}

const std::array<GamePlayScenePlay::Stage, GamePlayScenePlay::kStageCount>
    GamePlayScenePlay::kStages = makeStages();

// Only the current stage takes a touch: a tap on its target, or on its second one
// (done, beside play again). Play again offers the toy's stage again, so the done
// test of the same touch finds its stage no longer on offer.
TouchAnswer GamePlayScenePlay::touchBeganOnTargets(Vec2 point) {
    const int i = stages_.current();
    const Stage& stage = stages_.row();
    if (stages_.onOffer(i) && hits(node(stage.target), point))
        (this->*stage.chain.tapped)(stage.chain.k);
    if (stage.orTarget && stages_.onOffer(i) && hits(node(stage.orTarget), point))
        (this->*stage.chain.orTapped)(stage.chain.k);
    return TouchAnswer::Continue;
}

void GamePlayScenePlay::onBannerClosed() {
    runAction(Sequence::create({wait(kBannerClosedWait),
                                then([this] { music_.playEffect(kBannerClosedSound, false); }),
                                wait(kBannerClosedAfter)}));
}

void GamePlayScenePlay::startOpening() {
    music_.stopAllEffect();
    runAction(Sequence::create({
        wait(kOpeningIdleAfter),
        then([this] { girlAni(); }),
        wait(kOpeningGridAfter),
        then([this] {
            mainTimeline()->play(kGridIn, false);
            music_.playEffect(kOpeningSound, false);
        }),
        wait(kOpeningButtonAfter),
        then([this] { stages_.offer(buttonStage(1)); }),
    }));
}

void GamePlayScenePlay::girlAni() {
    auto playAll = [this](const char* animation) {
        for (Timeline* timeline : idleTimelines_)
            timeline->play(animation, false);
    };
    runAction(RepeatForever::create(Sequence::create({
        wait(kIdleFirst),
        then([playAll] { playAll(kWave); }),
        wait(kIdleWave),
        then([playAll] { playAll(kBreathe); }),
        wait(kIdleBreathe),
    })));
}

void GamePlayScenePlay::reaction() {
    music_.stopAllEffect();
    restartStarBurst();
    playReaction();
}

void GamePlayScenePlay::stationIn(int k) {
    const PlayStation& r = row(k);
    Station& s = stations_[k - 1];
    // The button is spent; the grid's blinking stops, except at station 3,
    // whose button keeps blinking under the station until its ride ends.
    music_.playEffect(kTapSound, false);
    stages_.done();
    hideHand();
    if (r.pausesMainTimeline)
        mainTimeline()->gotoFrameAndPause(kGridRestFrame);
    else
        s.button->stopAllActions();
    // The flash, the station, a reaction, then the toy is offered.
    s.button->runAction(Sequence::create({
        wait(kChainStart),
        then([this, &s] {
            flashPart_->resetSystem();
            grid_->setVisible(true);
            s.node->setVisible(true);
        }),
        wait(kStationInShown),
        then([this] { reaction(); }),
        wait(kStationInReaction),
        then([this, &r] {
            showHandAt(r.handOnOpen);
            stages_.offerNext();
        }),
    }));
}

void GamePlayScenePlay::ride(int k) {
    const PlayStation& r = row(k);
    Station& s = stations_[k - 1];
    // The toy is spent and the idle loop ends with the layer's actions.
    music_.playEffect(kTapSound, false);
    stages_.done();
    hideHand();
    stopAllActions();
    // The ride's own steps, then the common tail.
    std::vector<Action*> steps{wait(kChainStart)};
    for (const RideStep& step : r.ride)
        if (step.kind != RideStep::None)
            steps.push_back(rideAction(step, s));
    // The tail: the reaction also ends the ride's looping sounds.
    steps.push_back(then([this] { reaction(); }));
    steps.push_back(wait(kRideTailAfter));
    steps.push_back(then([this, &s] {
        mainTimeline()->play(kBlink, true);
        s.dogTimeline->gotoFrameAndPause(0);
        if (s.girlTimeline)
            s.girlTimeline->gotoFrameAndPause(0);
        girlAni();
        stages_.offerNext();
        playAgainBtn_->setVisible(true);
        doneBtn_->setVisible(true);
    }));
    s.node->runAction(Sequence::create(steps));
}

// One step of a ride's table as one action of its sequence.
Action* GamePlayScenePlay::rideAction(const RideStep& step, Station& s) {
    const char* name = step.name;
    switch (step.kind) {
    case RideStep::StationOnce:
        return then([&s, name] { s.timeline->play(name, false); });
    case RideStep::SoundLoop:
        return then([this, name] { music_.playEffect(name, true); });
    case RideStep::DogOnce:
        return then([&s, name] { s.dogTimeline->play(name, false); });
    case RideStep::DogLoop:
        return then([&s, name] { s.dogTimeline->play(name, true); });
    case RideStep::GirlLoop:
        return then([&s, name] { s.girlTimeline->play(name, true); });
    case RideStep::Wait:
    case RideStep::None:
        break;
    }
    return wait(step.seconds);
}

void GamePlayScenePlay::playAgain(int k) {
    const PlayStation& r = row(k);
    // The station back to its start (the slide keeps where it stopped).
    music_.playEffect(kTapSound, false);
    if (r.resetsOnPlayAgain) {
        stations_[k - 1].timeline->gotoFrameAndPause(0);
        flashPart_->resetSystem();
    }
    // Play again and done stay on screen, dead until this ride has ended again;
    // the hand shows at the toy again.
    stages_.done();
    showHandAt(r.handOnPlayAgain);
    stages_.offer(toyStage(k));
}

void GamePlayScenePlay::stationOut(int k) {
    const PlayStation& r = row(k);
    Station& s = stations_[k - 1];
    // The station's buttons go (and the last one's plane, for the dance).
    music_.playEffect(kTapSound, false);
    stages_.done();
    hideHand();
    playAgainBtn_->setVisible(false);
    doneBtn_->setVisible(false);
    if (r.closesToRadio)
        s.toy->setVisible(false);
    // The flash; the station closes onto the grid, or the last one stays for the dance.
    std::vector<Action*> steps{
        wait(kChainStart),
        then([this, &s, &r] {
            flashPart_->resetSystem();
            if (r.closesToRadio)
                return;
            grid_->setVisible(true);
            s.node->setVisible(false);
        }),
        wait(kStationOutHidden),
        then([this] { reaction(); }),
        wait(kStationOutReaction),
    };
    if (r.closesToRadio) {
        steps.push_back(then([this] { mainTimeline()->play(kRadioIn, false); }));
        steps.push_back(wait(kRadioInAfter));
    }
    steps.push_back(then([this] { stages_.offerNext(); }));
    s.node->runAction(Sequence::create(steps));
}

void GamePlayScenePlay::dance(int) {
    Station& last = stations_[kStations - 1];
    // The idle loop ends for good.
    music_.playEffect(kTapSound, false);
    stages_.done();
    hideHand();
    stopAllActions();
    // The radio sings, the pair dances; the done button comes after 5 s.
    runAction(Sequence::create({
        wait(kChainStart),
        then([this, &last] {
            mainTimeline()->play(kRadioOn, true);
            music_.playEffect(kDanceMusic, true);
            music_.duckbackGroundMusic(true); // one tune at a time: the park's music steps back
            last.dogTimeline->play(kDance, true);
            last.girlTimeline->play(kDance, true);
        }),
        wait(kDanceUntilDone),
        then([this] { stages_.offerNext(); }),
    }));
}

void GamePlayScenePlay::finish(int) {
    // The music stops before the reaction; the dance goes on under the popup.
    music_.playEffect(kTapSound, false);
    stages_.done();
    doneBtn_->setVisible(false);
    music_.stopAllEffect();
    music_.duckbackGroundMusic(false);
    // A reaction, then the level-up popup.
    runAction(Sequence::create({
        wait(kChainStart),
        wait(kFinishReaction),
        then([this] { reaction(); }),
        wait(kFinishAfter),
        wait(kFinishAfter),
        then([this] { stages_.offerNext(); }),
    }));
}

} // namespace snugglevale
