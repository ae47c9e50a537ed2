#include "promotion/GamePlay.h"

#include <string>

#include "app/Root.h"
#include "app/StoredKeys.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/director/SceneManager.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchAllAtOnceListener.h"
#include "engine/net/AddressOpener.h"
#include "engine/nodetree/NodeTreeLoader.h"
#include "engine/nodetree/Timeline.h"
#include "promotion/Promotion.h"
#include "promotion/PromotionPicture.h"

namespace snugglevale {

using namespace engine;

namespace {
const char* const kPageFile = "promotion/moreappPromotionland.csb";
constexpr int kMenuBanner = 1;
constexpr float kOverlayGlobalZ = 3;
constexpr double kGateDelay = 0.5;
// Tiles 0 to 7 hand their link over as read; 8 to 10 only when there is one.
constexpr int kFirstTileCheckedForEmptyLink = 8;
} // namespace

GamePlay* GamePlay::scene(int, int) { return createObject<GamePlay>(); }

bool GamePlay::init() {
    if (!Layer::init()) return false;
    auto* listener = TouchAllAtOnceListener::create();
    listener->onTouchesBegan = [this](const std::vector<Touch*>& t, Event* e) { onTouchesBegan(t, e); };
    listener->onTouchesMoved = [this](const std::vector<Touch*>& t, Event*) { rememberTouch(t); };
    listener->onTouchesEnded = [this](const std::vector<Touch*>& t, Event*) { rememberTouch(t); };
    listener->onTouchesCancelled = listener->onTouchesEnded;
    SceneManager::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);

    Promotion::instance()->callforMoreApps();
    write(keys::hidetestbaanner, true);
    Root::getInstance()->hideAds(kMenuBanner);

    pageRoot_ = NodeTreeLoader::load(kPageFile);
    pageRoot_->setPosition(480, 320);
    pageRoot_->setAnchorPoint({0.5f, 0.5f});
    pageRoot_->setGlobalZOrder(kOverlayGlobalZ);
    addChild(pageRoot_, 0);
    pageTimeline_ = NodeTreeLoader::loadTimeline(kPageFile);
    pageRoot_->runAction(pageTimeline_);
    pageTimeline_->gotoFrameAndPause(0);
    pageTimeline_->play("showScreen", false);

    crossbtn_ = pageRoot_->getChildByName("crossbtn");
    nextbtn_ = pageRoot_->getChildByName("nextbtn");
    backbtn_ = pageRoot_->getChildByName("backbtn");
    for (int k = 0; k < kTiles; ++k) tiles_[k] = pageRoot_->getChildByName("exitAd_" + std::to_string(k));

    downloaded_ = read(keys::downloadmoreapps);
    if (downloaded_)
        for (int k = 0; k < kTiles; ++k) showDownloadedPicture(tiles_[k], read(keys::ImagePathmoregameName(k)));
    return true;
}

void GamePlay::rememberTouch(const std::vector<Touch*>& touches) {
    if (!touches.empty()) lastTouch_ = pageRoot_->convertToNodeSpace(touches.front()->location());
}

bool GamePlay::hit(const Node* node) const {
    return node && node->isVisible() && node->boundingBox().containsPoint(lastTouch_);
}

void GamePlay::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    rememberTouch(touches);
    // Every check runs for every touch; the page plays no tap sound.
    if (hit(crossbtn_)) closePage();
    if (hit(nextbtn_)) {
        Log::write("GamePlay", "NB 1");
        pageTimeline_->play("nextScreen", false);
        Log::write("GamePlay", "NB 4");
    }
    if (hit(backbtn_)) {
        Log::write("GamePlay", "BB 1");
        pageTimeline_->play("showScreen", false);
        Log::write("GamePlay", "BB 4");
    }
    for (int k = 0; k < kTiles; ++k)
        if (hit(tiles_[k]) && downloaded_) openTile(k);
}

void GamePlay::closePage() {
    Log::write("GamePlay", "cT 1");
    write(keys::MoreAppClick, true);
    Root::getInstance()->loadAds(kMenuBanner);
    Root::getInstance()->showAds(kMenuBanner);
    write(keys::hidetestbaanner, false);
    runAction(Sequence::create({DelayTime::create(kGateDelay), CallFunc::create([] { write(keys::touchState, true); })}));
    pageTimeline_->play("Empty", false);
    Log::write("GamePlay", "cT 5");
}

void GamePlay::openTile(int k) {
    const std::string link = read(keys::moregamelinkget(k));
    if (k >= kFirstTileCheckedForEmptyLink && link.empty()) return;
    // An empty or foreign address stops at the opener's allowlist.
    AddressOpener::instance().open(link);
}

} // namespace snugglevale
