#include "menus/MainMenu.h"

#include "base/Root.h"
#include "base/SceneHelpers.h"
#include "base/SceneId.h"
#include "base/StoredKeys.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/director/SceneManager.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchOneByOneListener.h"
#include "engine/net/AddressOpener.h"
#include "engine/nodetree/RequiredTree.h"
#include "engine/nodetree/Timeline.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/TextureCache.h"
#include "menus/exitMenu.h"
#include "menus/torvikPolicy.h"
#include "promotion/GamePlay.h"
#include "promotion/Promotion.h"
#include "services/GrownUpButton.h"
#include "services/ParentalGate.h"
#include "services/StoredFlagPoll.h"
#include "services/Vignette.h"

#include <functional>
#include <string>

namespace snugglevale {

using namespace engine;

namespace {

const char* const kTag = "MainMenu";

// Files and the names the code finds in them.
const char* const kMenuFile = "mainMenu.csb";
const char* const kPlayFile = "MainplayBtn.csb";
const char* const kMoreFile = "MainmoreFun.csb";
const char* const kCharFile = "MainGirlDog.csb";
const char* const kTitleFile = "Maintitle.csb";
const char* const kRateUsFile = "Mainrateus.csb";
const char* const kRatePanelFile = "rateusland.csb";
const char* const kCookiesBarPicture = "privecypolicy/cookiesBg.png";
const char* const kCookiesOkPicture = "privecypolicy/okbtn.png";
const char* const kTouchParticleFile = "particles/moveParticle.plist";

// Sounds.
const char* const kMusic = "bg.mp3";
const char* const kWelcomeSound = "sounds/welcome.mp3";
const char* const kTitleSound = "welcome.mp3";
const char* const kSelectionSound = "sounds/selection.mp3";

// The game's own page in the store.
const char* const kStorePagePrefix = "market://details?id=";
const char* const kPackageIdentifier = "com.pebbleloom.snugglevale";

// The ads bridge's kind for the menus' banner.
constexpr int kMenuBanner = 1;
// The more-apps screen's arguments (both ignored) and its place above everything else.
constexpr int kMoreAppsA = 1;
constexpr int kMoreAppsB = 2;
constexpr int kMoreAppsZ = 31;

// Layout: positions in the layer, z-orders among its children.
const Vec2 kCookiesBarPosition{480, 41.45f};
constexpr int kCookiesBarZ = 2;
const Vec2 kCookiesOkPosition{891.96f, 74.31f};
constexpr int kCookiesOkZ = 3;
const Vec2 kSoundButton{760, 46};
const Vec2 kTouchParticlePosition{480, 320};
constexpr int kTouchParticleZ = 6;
constexpr int kMenuRootZ = 0;
const Vec2 kRatePanelPosition{480, 320};
const Vec2 kRatePanelAnchor{0.5f, 0.5f};
constexpr int kRatePanelZ = 2;
constexpr int kPrivacyPopupZ = 3;

// Times, in seconds.
constexpr double kIntroWelcomeDelay = 0.5;
constexpr double kIntroComingDelay = 0.4;
constexpr double kIntroIdleDelay = 2.0;
constexpr double kCharBreathingDelay = 1.0;
constexpr double kCharAni2Delay = 3.5;
constexpr double kCharAni1Delay = 5.5;
constexpr double kCharRestDelay = 3.55;
constexpr double kCookiesArmDelay = 1.0;
constexpr double kPlayLeaveDelay = 1.5;
constexpr double kTitleRearmDelay = 2.0;
constexpr double kRatePanelDelay = 0.5;

// A node's bounding box (in its parent) holds the point; the menu's trees keep
// every tested node's parent in line with the layer.
bool hit(const Node* node, Vec2 point) {
    return node && node->boundingBox().containsPoint(point);
}

// The timeline of `file`, run on `node` and standing at frame 0.
Timeline* runStill(Node* node, const char* file) {
    Timeline* timeline = RequiredTree::loadTimeline(file);
    node->runAction(timeline);
    timeline->gotoFrameAndPause(0);
    return timeline;
}

Action* after(double seconds, std::function<void()> step) {
    return Sequence::create({DelayTime::create(seconds), CallFunc::create(std::move(step))});
}

} // namespace

Scene* MainMenu::createScene() {
    Scene* scene = Scene::create();
    if (MainMenu* layer = create())
        scene->addChild(layer);
    return scene;
}

MainMenu* MainMenu::create() {
    return createObject<MainMenu>();
}

bool MainMenu::init() {
    // The previous scene's pictures are dropped.
    if (!Layer::init())
        return false;
    TextureCache::instance().removeAllTextures();
    // Once a run (start-up clears "dDone"), ask for the more-apps feed again.
    if (!read(keys::dDone)) {
        write(keys::dDone, true);
        Promotion::instance()->callforMoreApps();
    }
    // The host's banner under the menu.
    Root::getInstance()->showAds(kMenuBanner);
    touchListener_ = TouchOneByOneListener::create();
    touchListener_->setSwallowTouches(true);
    touchListener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    touchListener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    touchListener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    touchListener_->onTouchCancelled = touchListener_->onTouchEnded;
    dispatcher().addEventListenerWithSceneGraphPriority(touchListener_, this);
    addVignette(this);
    // Nothing is busy yet and only play takes a tap.
    busy_ = false;
    titleReady_ = false;
    moreArmed_ = false;
    playArmed_ = true;
    privacyArmed_ = false;
    cookiesNoticeShown_ = false;
    // Until the cookies notice has been answered only play works.
    if (read(keys::cookiesShow))
        moreArmed_ = playArmed_ = privacyArmed_ = true;
    else
        showCookiesNotice();
    write(keys::internetoff, false);
    touchParticle_ = ParticleSystem::create(kTouchParticleFile);
    loadMenuTree();
    loadRatePanel();
    // The rate panel's answers wait until the panel is shown.
    rateYesArmed_ = rateNoArmed_ = false;
    return true;
}

void MainMenu::showCookiesNotice() {
    cookiesBar_ = Sprite::create(kCookiesBarPicture);
    cookiesBar_->setPosition(kCookiesBarPosition);
    // Named after their pictures, so scripts and tests can tap them by name.
    addChild(cookiesBar_, kCookiesBarZ, "cookiesBg");
    cookiesOk_ = Sprite::create(kCookiesOkPicture);
    cookiesOk_->setPosition(kCookiesOkPosition);
    addChild(cookiesOk_, kCookiesOkZ, "okbtn");
    cookiesOkArmed_ = true;
    cookiesNoticeShown_ = true;
}

void MainMenu::loadMenuTree() {
    const RequiredTree menu = RequiredTree::load(kMenuFile);
    menuRoot_ = menu.root();
    addChild(menuRoot_, kMenuRootZ);
    menuTimeline_ = runStill(menuRoot_, kMenuFile);

    privacybtn_ = menu.require("privacybtn");
    playBtn_ = menu.require("playBtn");
    playTimeline_ = runStill(playBtn_, kPlayFile);
    playBurst_ = dynamic_cast<ParticleSystem*>(menu.require("playBtn/play/playexp"));
    if (playBurst_)
        playBurst_->stopSystem();

    moreGames_ = menu.require("moreGames");
    moreTimeline_ = runStill(moreGames_, kMoreFile);
    mainChar_ = menu.require("MainChar");
    charTimeline_ = runStill(mainChar_, kCharFile);
    title_ = menu.require("title");
    titleTimeline_ = runStill(title_, kTitleFile);
    rateUs_ = menu.require("rateUs");
    rateUsTimeline_ = runStill(rateUs_, kRateUsFile);
}

void MainMenu::loadRatePanel() {
    const RequiredTree panel = RequiredTree::load(kRatePanelFile);
    ratePanel_ = panel.root();
    ratePanel_->setPosition(kRatePanelPosition);
    ratePanel_->setAnchorPoint(kRatePanelAnchor);
    addChild(ratePanel_, kRatePanelZ);
    rateTimeline_ = runStill(ratePanel_, kRatePanelFile);
    rateYes_ = panel.require("yes");
    rateNo_ = panel.require("no");
}

void MainMenu::onEnter() {
    music_.playbackGroundMusic(kMusic);
    Log::write(kTag, "mainCheck1");
    music_.addSoundButton(kSoundButton.x, kSoundButton.y, this);
    touchParticle_->setPosition(kTouchParticlePosition);
    addChild(touchParticle_.get(), kTouchParticleZ);
    touchParticle_->stopSystem();
    Log::write(kTag, "mainCheck2");
    exitMenu_ = exitMenu::attachTo(this);
    // The way into the grown-ups' corner: held, never tapped.
    GrownUpButton::addTo(this);
    Layer::onEnter();
    Log::write(kTag, "mainCheck3");
}

void MainMenu::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    Log::write(kTag, "mainCheck4");
    busy_ = false;
    playIntro();
}

void MainMenu::playIntro() {
    runAction(Sequence::create({
        DelayTime::create(kIntroWelcomeDelay),
        CallFunc::create([this] {
            music_.playEffect(kWelcomeSound, false);
            charAni();
            Log::write(kTag, "mainCheck5");
        }),
        DelayTime::create(kIntroComingDelay),
        CallFunc::create([this] {
            moreTimeline_->play("inComing", false);
            Log::write(kTag, "mainCheck6");
            rateUsTimeline_->play("inComing", false);
            Log::write(kTag, "mainCheck7");
            titleTimeline_->play("inComing", false);
            Log::write(kTag, "mainCheck8");
            playTimeline_->play("inComing", false);
            menuTimeline_->play("ani", true);
            Log::write(kTag, "mainCheck9");
        }),
        DelayTime::create(kIntroIdleDelay),
        CallFunc::create([this] {
            playTimeline_->play("ani", true);
            Log::write(kTag, "mainCheck10");
            moreTimeline_->play("ani", true);
            Log::write(kTag, "mainCheck11");
            rateUsTimeline_->play("ani", true);
            Log::write(kTag, "mainCheck12");
            titleTimeline_->play("ani", true);
            Log::write(kTag, "mainCheck13");
            titleReady_ = true;
            Log::write(kTag, "mainCheck14");
        }),
    }));
}

void MainMenu::charAni() {
    runAction(RepeatForever::create(Sequence::create({
        DelayTime::create(kCharBreathingDelay),
        CallFunc::create([this] { charTimeline_->play("Breathing", false); }),
        DelayTime::create(kCharAni2Delay),
        CallFunc::create([this] { charTimeline_->play("ani2", false); }),
        DelayTime::create(kCharAni1Delay),
        CallFunc::create([this] { charTimeline_->play("ani1", false); }),
        DelayTime::create(kCharRestDelay),
    })));
}

bool MainMenu::onTouchBegan(Touch* touch, Event*) {
    const bool gateOpen = read(keys::touchState);
    Log::format(kTag, " __ %d  __ e = %d", gateOpen ? 1 : 0, busy_ ? 1 : 0);
    // The menu's own busy flag decides, and the open exit dialog freezes the menu through the
    // gate like every other scene: its "yes" and "no" must not press a menu button beneath them.
    if (busy_ || !gateOpen)
        return false;
    const Vec2 point = convertToNodeSpace(touch->location());
    touchParticle_->setPosition(point);
    touchParticle_->resetSystem();
    Log::write(kTag, "mainCheck15");
    // Independent checks: one touch may satisfy several of them.
    checkCookiesOk(point);
    checkCookiesBar(point);
    checkPrivacyButton(point);
    checkMoreGames(point);
    if (checkPlay(point))
        return false;
    checkTitle(point);
    checkRateUs(point);
    checkRateYes(point);
    checkRateNo(point);
    return true;
}

void MainMenu::onTouchMoved(Touch* touch, Event*) {
    touchParticle_->setPosition(convertToNodeSpace(touch->location()));
}

void MainMenu::onTouchEnded(Touch*, Event*) {
    touchParticle_->stopSystem();
}

void MainMenu::checkCookiesOk(Vec2 point) {
    if (!cookiesOkArmed_ || !hit(cookiesOk_, point))
        return;
    cookiesBar_->setVisible(false);
    cookiesOk_->setVisible(false);
    write(keys::cookiesShow, true);
    cookiesOkArmed_ = false;
    // cookiesNoticeShown_ stays set: the hidden bar's area still opens the privacy page once.
    runAction(after(kCookiesArmDelay, [this] { privacyArmed_ = moreArmed_ = playArmed_ = true; }));
}

void MainMenu::checkCookiesBar(Vec2 point) {
    if (!cookiesNoticeShown_ || !hit(cookiesBar_, point))
        return;
    music_.stopAllEffect();
    busy_ = true;
    music_.disableSceneTouch();
    moreArmed_ = playArmed_ = false;
    cookiesBar_->setVisible(false);
    cookiesOk_->setVisible(false);
    cookiesNoticeShown_ = cookiesOkArmed_ = false;
    music_.playEffect(kSelectionSound, false);
    write(keys::cookiesShow, true);
    openPrivacyPopup();
    privacyArmed_ = false;
    privacyload();
}

void MainMenu::checkPrivacyButton(Vec2 point) {
    if (!privacyArmed_ || !hit(privacybtn_, point))
        return;
    music_.stopAllEffect();
    busy_ = true;
    music_.disableSceneTouch();
    moreArmed_ = playArmed_ = false;
    music_.playEffect(kSelectionSound, false);
    write(keys::privacyload, false);
    openPrivacyPopup();
    privacyArmed_ = false;
    privacyload();
}

void MainMenu::openPrivacyPopup() {
    torvikPolicy* popup = torvikPolicy::createtorvikPolicy(nullptr, this);
    if (!popup)
        return;
    addChild(popup, kPrivacyPopupZ);
    popup->showpolicyBg();
}

void MainMenu::checkMoreGames(Vec2 point) {
    if (!moreArmed_ || !hit(moreGames_, point))
        return;
    music_.stopAllEffect();
    music_.playEffect(kSelectionSound, false);
    privacyArmed_ = moreArmed_ = playArmed_ = false;
    write(keys::MoreAppClick, false);
    if (GamePlay* page = GamePlay::scene(kMoreAppsA, kMoreAppsB))
        addChild(page, kMoreAppsZ);
    morefunload();
}

bool MainMenu::checkPlay(Vec2 point) {
    if (!playArmed_ || !hit(playBtn_, point))
        return false;
    music_.stopAllEffect();
    music_.playEffect(kSelectionSound, false);
    if (playBurst_)
        playBurst_->resetSystem();
    busy_ = true;
    playTimeline_->play("outGoing", false);
    (void)read(keys::firstLoad); // asked for, as always; nothing depends on it
    write(keys::firstLoad, false);
    dispatcher().removeAllEventListeners();
    stopAllActions(); // ends the puppy's loop and whatever is left of the intro
    music_.stopAllEffect();
    runAction(after(kPlayLeaveDelay, [this] {
        music_.playEffect(kSelectionSound, false);
        music_.runScene(makeScene(SceneId::Selection));
    }));
    return true;
}

void MainMenu::checkTitle(Vec2 point) {
    if (!hit(title_, point) || !titleReady_)
        return;
    titleReady_ = false;
    music_.playEffect(kTitleSound, false);
    titleTimeline_->play("touchani", false);
    title_->runAction(after(kTitleRearmDelay, [this] { titleReady_ = true; }));
}

void MainMenu::checkRateUs(Vec2 point) {
    if (!hit(rateUs_, point))
        return;
    rateTimeline_->play("rateusShow", false);
    busy_ = true;
    runAction(after(kRatePanelDelay, [this] {
        rateNoArmed_ = true;
        busy_ = false;
        rateYesArmed_ = true;
    }));
}

void MainMenu::checkRateYes(Vec2 point) {
    if (!rateYesArmed_ || !hit(rateYes_, point))
        return;
    // With the grown-up gate on, the panel stays up with both answers armed until the gate is
    // passed, and a refusal leaves it so.
    ParentalGate::openAddress(std::string(kStorePagePrefix) + kPackageIdentifier, [this] {
        closeRatePanel();
        rateYesArmed_ = false; // the "no" answer keeps its own flag
    });
}

void MainMenu::checkRateNo(Vec2 point) {
    if (!rateNoArmed_ || !hit(rateNo_, point))
        return;
    closeRatePanel();
    rateNoArmed_ = false; // the "yes" answer keeps its own flag
}

void MainMenu::closeRatePanel() {
    rateTimeline_->play("rateusout", false);
    busy_ = true;
    runAction(after(kRatePanelDelay, [this] { busy_ = false; }));
}

void MainMenu::armButtons() {
    privacyArmed_ = moreArmed_ = playArmed_ = true;
}

void MainMenu::privacyload() {
    busy_ = true;
    pollStoredFlag(this, keys::privacyload, [this] { wakeUp(); });
}

void MainMenu::morefunload() {
    busy_ = true;
    pollStoredFlag(this, keys::MoreAppClick, [this] { wakeUp(); });
}

// A popup over the menu has closed: the menu takes touches again.
void MainMenu::wakeUp() {
    busy_ = false;
    music_.enableSceneTouch();
    armButtons();
}

} // namespace snugglevale
