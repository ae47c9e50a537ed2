#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Layer.h"
#include "services/Music.h"

namespace engine {
class Event;
class Scene;
class Sprite;
class Timeline;
class Touch;
class TouchOneByOneListener;
} // namespace engine

namespace snugglevale {

class exitMenu;

// The title screen: an animated title, the girl and her puppy, and the play,
// more-games, rate-us and privacy buttons; on the first runs a cookies notice
// along the bottom. Every button is a node of the menu's tree, hit-tested by
// hand in a fixed order, each guarded by its own armed flag. Popups opened
// from here (privacy page, more-apps screen) tell the menu they are closed
// through a stored flag that the menu polls every 2 s.
class MainMenu : public engine::Layer {
public:
    static engine::Scene* createScene();
    static MainMenu* create();
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    // The puppy's idle loop on the layer: breathing, then its two tricks, 13.55 s a cycle.
    void charAni();
    // Keeps the menu busy until the privacy popup has stored that it is closed.
    void privacyload();
    // Keeps the menu busy until the more-apps screen has stored that it is closed.
    void morefunload();

    bool isBusy() const { return busy_; }

private:
    void loadMenuTree();
    void loadRatePanel();
    void showCookiesNotice();
    void playIntro();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    // The touch checks, in the order they run; each reads only its own flags.
    void checkCookiesOk(engine::Vec2 point);
    void checkCookiesBar(engine::Vec2 point);
    void checkPrivacyButton(engine::Vec2 point);
    void checkMoreGames(engine::Vec2 point);
    bool checkPlay(engine::Vec2 point); // true when play fired and the menu is leaving
    void checkTitle(engine::Vec2 point);
    void checkRateUs(engine::Vec2 point);
    void checkRateYes(engine::Vec2 point);
    void checkRateNo(engine::Vec2 point);

    void openPrivacyPopup();
    void closeRatePanel();
    void armButtons();
    void wakeUp();

    Music music_;
    // Borrowed: the listener belongs to the dispatcher, the nodes and timelines to the trees.
    engine::TouchOneByOneListener* touchListener_ = nullptr;
    engine::Node* menuRoot_ = nullptr;
    engine::Timeline* menuTimeline_ = nullptr;
    engine::Node* playBtn_ = nullptr;
    engine::Timeline* playTimeline_ = nullptr;
    engine::ParticleSystem* playBurst_ = nullptr;
    engine::Node* moreGames_ = nullptr;
    engine::Timeline* moreTimeline_ = nullptr;
    engine::Node* mainChar_ = nullptr;
    engine::Timeline* charTimeline_ = nullptr;
    engine::Node* title_ = nullptr;
    engine::Timeline* titleTimeline_ = nullptr;
    engine::Node* rateUs_ = nullptr;
    engine::Timeline* rateUsTimeline_ = nullptr;
    engine::Node* privacybtn_ = nullptr;
    engine::Node* ratePanel_ = nullptr;
    engine::Timeline* rateTimeline_ = nullptr;
    engine::Node* rateYes_ = nullptr;
    engine::Node* rateNo_ = nullptr;
    engine::Sprite* cookiesBar_ = nullptr;
    engine::Sprite* cookiesOk_ = nullptr;
    // Made in the initialiser and added only when the menu enters, so held until then.
    engine::RefPtr<engine::ParticleSystem> touchParticle_;
    exitMenu* exitMenu_ = nullptr;

    bool busy_ = false;
    bool titleReady_ = false;
    bool cookiesNoticeShown_ = false;
    bool cookiesOkArmed_ = false;
    bool privacyArmed_ = false;
    bool moreArmed_ = false;
    bool playArmed_ = false;
    bool rateYesArmed_ = false;
    bool rateNoArmed_ = false;
};

} // namespace snugglevale
