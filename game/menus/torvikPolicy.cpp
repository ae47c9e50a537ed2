#include "menus/torvikPolicy.h"

#include "base/GameConfig.h"
#include "base/SceneHelpers.h"
#include "base/StoredKeys.h"
#include "engine/base/Create.h"
#include "engine/director/SceneManager.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchOneByOneListener.h"
#include "engine/runtime/WebView.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "services/ParentalGate.h"

namespace snugglevale {

using namespace engine;

namespace {
const char* const kBackPanelPicture = "privecypolicy/backPenal.png";
const char* const kWhitePicture = "privecypolicy/white.png";
const char* const kCrossPicture = "privecypolicy/cross.png";

constexpr int kBackPanelZ = 4;
constexpr int kWhiteZ = 0;
const Vec2 kWebViewPosition{475.26f, 304.47f};
const Size kWebViewSize{800, 400};
constexpr int kWebViewZ = 0;
const Vec2 kCrossPosition{926.2f, 45.63f};
constexpr float kCrossScale = 0.72f;
constexpr int kCrossZ = 8;
} // namespace

torvikPolicy* torvikPolicy::createtorvikPolicy(Menu* menu, Layer* host) {
    return create(menu, host);
}

torvikPolicy* torvikPolicy::create(Menu* menu, Layer* host) {
    return createObject<torvikPolicy>(menu, host);
}

bool torvikPolicy::init(Menu* menu, Layer*) {
    if (!Layer::init())
        return false;
    touchListener_ = TouchOneByOneListener::create();
    touchListener_->setSwallowTouches(true);
    touchListener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    dispatcher().addEventListenerWithSceneGraphPriority(touchListener_, this);
    if (menu) {
        menu->setEnabled(false);
        menu->setVisible(false);
    }
    return true;
}

void torvikPolicy::showpolicyBg() {
    backPanel_ = Sprite::create(kBackPanelPicture);
    backPanel_->setPosition(kScreenCentre);
    addChild(backPanel_, kBackPanelZ, "backPenal");

    white_ = Sprite::create(kWhitePicture);
    white_->setPosition(kScreenCentre);
    addChild(white_, kWhiteZ, "white");

    // Opened from the privacy button the flag is always false here, so the page shows.
    if (!read(keys::privacyload)) {
        webView_ = WebView::create();
        webView_->loadURL(GameConfig::instance().privacyPageAddress);
        webView_->setPosition(kWebViewPosition);
        webView_->setContentSize(kWebViewSize);
        webView_->setScalesPageToFit(true);
        // A tap on the desktop stand-in hands the page to a browser: past the grown-up gate.
        webView_->setOpener([](const std::string& url) { ParentalGate::openAddress(url); });
        addChild(webView_, kWebViewZ, "webView");
    }

    cross_ = Sprite::create(kCrossPicture);
    cross_->setPosition(kCrossPosition);
    cross_->setScale(kCrossScale);
    // Named so scripts and tests can tap it; the popup's pieces are named after their pictures.
    addChild(cross_, kCrossZ, "policyCross");
}

bool torvikPolicy::onTouchBegan(Touch* touch, Event*) {
    const Vec2 point = convertToNodeSpace(touch->location());
    if (cross_ && cross_->isVisible() && cross_->boundingBox().containsPoint(point)) {
        write(keys::privacyload, true);
        backPanel_->setVisible(false);
        if (webView_) {
            webView_->removeFromParent();
            webView_ = nullptr;
        }
        cross_->setVisible(false);
        white_->setVisible(false);
    }
    // Never claimed: the menu below is offered the touch too and refuses it while busy.
    return false;
}

} // namespace snugglevale
