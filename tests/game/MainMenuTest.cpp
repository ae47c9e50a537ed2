// The main menu and its privacy popup, played through the headless harness:
// the real application boots, the splash hands over, and the child taps.
#include "menus/MainMenu.h"

#include "GameTestSupport.h"
#include "app/GameApplication.h"
#include "base/GameConfig.h"
#include "base/StoredKeys.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/director/FadeTransition.h"
#include "engine/director/SceneManager.h"
#include "engine/runtime/Harness.h"
#include "engine/runtime/WebView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/settings/StoredSettings.h"
#include "menus/GamePlaySceneSelection.h"
#include "menus/torvikPolicy.h"
#include "promotion/GamePlay.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace snugglevale;
using engine::Vec2;

namespace {

// The splash hands over at 3.5 s, the fade ends 0.5 s later, and the intro
// has every button in place and the title ready 2.9 s after that.
constexpr double kMenuIdle = 3.5 + 0.5 + 2.9 + 0.1;
constexpr double kPoll = 2.0;
constexpr double kFade = 0.5;
constexpr double kFrame = 1.0 / 30;

const char* const kSelection = "sounds/selection.mp3";
const char* const kTitleSound = "welcome.mp3";
const char* const kStorePage = "market://details?id=com.pebbleloom.snugglevale";

// The OK tick shows above the bar at the top of its tall picture; the rest of its box lies on the
// bar.
const Vec2 kCookiesOk{891.96f, 127};
const Vec2 kCookiesBarOnly{300, 40};
const Vec2 kOkAndBar{891.96f, 50};
const Vec2 kSoundButton{760, 35};
const Vec2 kCross{926.2f, 45.63f};
const Vec2 kPopupFrame{56, 320}; // on the popup's frame, off the cross and the page

template <class T> T* childOf(engine::Node* parent) {
    for (const auto& child : parent->children())
        if (auto* found = dynamic_cast<T*>(child.get()))
            return found;
    return nullptr;
}

template <class T> int countOf(engine::Node* parent) {
    int n = 0;
    for (const auto& child : parent->children())
        n += dynamic_cast<T*>(child.get()) != nullptr;
    return n;
}

engine::Sprite* spriteWithPicture(engine::Node* parent, const std::string& picture) {
    for (const auto& child : parent->children())
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
            sprite && sprite->picture() == picture)
            return sprite;
    return nullptr;
}

class MainMenuTest : public ::testing::Test {
protected:
    AddressesOpenAtTheTap addressesOpenAtTheTap;
    void SetUp() override { options.dataDir = dir.string(); }
    void TearDown() override { harness.shutdown(); }
    // Stored values from earlier runs, written before the game opens the store.
    void remember(bool cookiesAnswered) {
        dir.remember([&] { write(keys::cookiesShow, cookiesAnswered); });
    }
    // Boots the game and waits until the menu's intro is over.
    void bootToMenu() {
        app = nativeInit();
        ASSERT_TRUE(harness.boot(*app, options)) << harness.lastError();
        harness.advance(kMenuIdle);
        ASSERT_NE(menu(), nullptr);
    }
    MainMenu* menu() const { return dynamic_cast<MainMenu*>(harness.runningLayer()); }
    engine::Node* node(const std::string& path) const {
        engine::Node* found = harness.find(path);
        EXPECT_NE(found, nullptr) << path;
        return found;
    }
    // The centre of a named node's box, wherever it is (on screen or not).
    Vec2 centreOf(const std::string& path) const {
        engine::Node* n = node(path);
        const engine::Rect box = n->parent()->nodeToWorldTransform().applyToRect(n->boundingBox());
        return {box.midX(), box.midY()};
    }
    std::vector<double> effects(const std::string& path) const {
        return harness.recorder()->effectsPlayed(path);
    }
    bool traced(const std::string& text) const {
        for (const auto& line : harness.trace())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    engine::Sprite* cookiesBar() const {
        return spriteWithPicture(menu(), "privecypolicy/cookiesBg.png");
    }
    torvikPolicy* popup() const { return childOf<torvikPolicy>(menu()); }

    engine::Harness harness;
    engine::HarnessOptions options;
    GameApplication* app = nullptr;
    TestDataDir dir{"mainmenu"};
};

} // namespace

TEST_F(MainMenuTest, FirstRunNoticeLetsOnlyPlayThroughUntilOkAndIsNotShownAgain) {
    bootToMenu();
    ASSERT_NE(cookiesBar(), nullptr);
    EXPECT_TRUE(cookiesBar()->isVisible());

    ASSERT_TRUE(harness.tap("privacybtn"));
    ASSERT_TRUE(harness.tap("moreGames"));
    harness.advance(0.1);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(childOf<GamePlay>(menu()), nullptr);

    ASSERT_TRUE(harness.tap(kCookiesOk));
    harness.advance(kFrame);
    EXPECT_FALSE(cookiesBar()->isVisible());
    EXPECT_TRUE(read(keys::cookiesShow));
    EXPECT_EQ(popup(), nullptr); // the tick lies above the bar: only the notice closes
    harness.advance(0.8);
    ASSERT_TRUE(harness.tap("moreGames"));
    harness.advance(0.1);
    EXPECT_EQ(childOf<GamePlay>(menu()), nullptr) << "armed before its second was up";
    harness.advance(0.2);
    ASSERT_TRUE(harness.tap("moreGames"));
    harness.advance(kFrame);
    EXPECT_NE(childOf<GamePlay>(menu()), nullptr);
    EXPECT_FALSE(read(keys::MoreAppClick));
    EXPECT_TRUE(menu()->isBusy());

    // The same data on a later launch: no notice, and the privacy button works at once.
    harness.shutdown();
    bootToMenu();
    EXPECT_EQ(cookiesBar(), nullptr);
    ASSERT_TRUE(harness.tap("privacybtn"));
    harness.advance(kFrame);
    EXPECT_NE(popup(), nullptr);
}

TEST_F(MainMenuTest, TapOnBothOkAndBarClosesTheNoticeAndOpensThePrivacyPage) {
    bootToMenu();
    ASSERT_TRUE(harness.tap(kOkAndBar));
    harness.advance(kFrame);
    EXPECT_FALSE(cookiesBar()->isVisible());
    EXPECT_TRUE(read(keys::cookiesShow));
    ASSERT_NE(popup(), nullptr);
    EXPECT_NE(popup()->webView(), nullptr);
    EXPECT_TRUE(menu()->isBusy());
    EXPECT_FALSE(read(keys::touchState));
    EXPECT_EQ(effects(kSelection).size(), 1u);
}

TEST_F(MainMenuTest, HiddenBarStillOpensThePrivacyPageOnceAfterOk) {
    bootToMenu();
    ASSERT_TRUE(harness.tap(kCookiesOk));
    harness.advance(1.1);
    ASSERT_TRUE(harness.tap(kCookiesBarOnly));
    harness.advance(kFrame);
    ASSERT_NE(popup(), nullptr);
    ASSERT_TRUE(harness.tap(kCross));
    harness.advance(kPoll + kFrame);
    EXPECT_FALSE(menu()->isBusy());
    ASSERT_TRUE(harness.tap(kCookiesBarOnly));
    harness.advance(kFrame);
    EXPECT_EQ(countOf<torvikPolicy>(menu()), 1);
}

TEST_F(MainMenuTest, TitleTappedTwiceWithinTwoSecondsWobblesAndGreetsOnce) {
    remember(true);
    bootToMenu();
    ASSERT_TRUE(harness.tap("title"));
    harness.advance(0.4);
    EXPECT_NE(node("title")->scaleX(), 1.0f); // mid-wobble
    harness.advance(0.6);
    ASSERT_TRUE(harness.tap("title"));
    harness.advance(0.2);
    EXPECT_FLOAT_EQ(node("title")->scaleX(), 1.0f) << "the second tap started the wobble again";
    EXPECT_EQ(effects(kTitleSound).size(), 1u);
    harness.advance(0.9); // 2.1 s after the first tap the title is ready again
    ASSERT_TRUE(harness.tap("title"));
    harness.advance(kFrame);
    EXPECT_EQ(effects(kTitleSound).size(), 2u);
}

TEST_F(MainMenuTest, PrivacyPopupFreezesTheMenuUntilItsNextPoll) {
    remember(true);
    bootToMenu();
    const double pressed = harness.now();
    ASSERT_TRUE(harness.tap("privacybtn"));
    harness.advance(kFrame);
    ASSERT_NE(popup(), nullptr);
    ASSERT_NE(popup()->webView(), nullptr);
    EXPECT_EQ(popup()->webView()->url(), GameConfig::instance().privacyPageAddress);
    EXPECT_FALSE(read(keys::privacyload));
    EXPECT_FALSE(read(keys::touchState));
    EXPECT_EQ(effects(kSelection).size(), 1u);

    // Frozen: the sound button presses but does not toggle, play is refused.
    ASSERT_TRUE(harness.tap(kSoundButton));
    ASSERT_TRUE(harness.tap("playBtn"));
    harness.advance(0.2);
    EXPECT_TRUE(read(keys::soundState));
    EXPECT_EQ(effects(kSelection).size(), 1u);

    ASSERT_TRUE(harness.tap(kCross));
    harness.advance(kFrame);
    EXPECT_TRUE(read(keys::privacyload));
    EXPECT_EQ(popup()->webView(), nullptr);
    harness.advance(pressed + kPoll - 2 * kFrame - harness.now());
    EXPECT_TRUE(menu()->isBusy()) << "released before the poll";
    harness.advance(3 * kFrame);
    EXPECT_FALSE(menu()->isBusy());
    EXPECT_TRUE(read(keys::touchState));
    ASSERT_TRUE(harness.tap(kSoundButton));
    harness.advance(0.1);
    EXPECT_FALSE(read(keys::soundState));
}

TEST_F(MainMenuTest, PlaySoundsTwiceAndLeavesForTheSelectionAfterOneAndAHalfSeconds) {
    bootToMenu(); // a first run: play works before the notice is answered
    const double pressed = harness.now();
    ASSERT_TRUE(harness.tap("playBtn"));
    harness.advance(kFrame);
    EXPECT_FALSE(read(keys::firstLoad));
    EXPECT_EQ(menu()->numberOfRunningActions(), 1u) << "the puppy's loop and the intro go";
    harness.advance(1.4);
    EXPECT_NE(menu(), nullptr);
    harness.advance(0.2);
    const std::vector<double> sounds = effects(kSelection);
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_NEAR(sounds[0], pressed, kFrame);
    EXPECT_NEAR(sounds[1] - sounds[0], 1.5, kFrame);
    EXPECT_NE(
        dynamic_cast<engine::FadeTransition*>(engine::SceneManager::instance().runningScene()),
        nullptr);
    harness.advance(kFade);
    EXPECT_NE(dynamic_cast<GamePlaySceneSelection*>(harness.runningLayer()), nullptr);
}

TEST_F(MainMenuTest, RatePanelClosedWithNoLeavesYesArmedWhereverItWent) {
    remember(true);
    bootToMenu();
    ASSERT_TRUE(harness.tap("rateUs"));
    harness.advance(0.6);
    ASSERT_TRUE(harness.tap("rateusland/no"));
    harness.advance(0.6);
    EXPECT_FALSE(traced(R"("kind":"open_url")"));
    const Vec2 yes = centreOf("rateusland/yes");
    EXPECT_GT(yes.y, 640.0f) << "out of a child's reach once the panel has gone";
    ASSERT_TRUE(harness.tap(yes));
    harness.advance(kFrame);
    EXPECT_TRUE(traced(std::string(R"("kind":"open_url","url":")") + kStorePage + "\""));
}

// The popup on its own, laid over a running menu as the menu does.
struct PopupCase {
    const char* name;
    bool closedBefore; // "privacyload" already true when the popup is built
    bool tapCross;
};

// Test listings show the case's name rather than its bytes.
void PrintTo(const PopupCase& c, std::ostream* os) {
    *os << c.name;
}

class PrivacyPopupTest : public MainMenuTest, public ::testing::WithParamInterface<PopupCase> {};

TEST_P(PrivacyPopupTest, PageOnlyWhileNotClosedAndOnlyTheCrossCloses) {
    const PopupCase c = GetParam();
    remember(true);
    bootToMenu();
    write(keys::privacyload, c.closedBefore);
    torvikPolicy* policy = torvikPolicy::createtorvikPolicy(nullptr, menu());
    ASSERT_NE(policy, nullptr);
    menu()->addChild(policy, 3);
    policy->showpolicyBg();
    EXPECT_EQ(policy->webView() != nullptr, !c.closedBefore);
    engine::Node* cross = spriteWithPicture(policy, "privecypolicy/cross.png");
    ASSERT_NE(cross, nullptr);
    EXPECT_GE(cross->boundingBox().size.width, 80.0f);

    ASSERT_TRUE(harness.tap(c.tapCross ? kCross : kPopupFrame));
    harness.advance(kFrame);
    EXPECT_EQ(read(keys::privacyload), c.closedBefore || c.tapCross);
    EXPECT_EQ(cross->isVisible(), !c.tapCross);
    EXPECT_EQ(spriteWithPicture(policy, "privecypolicy/backPenal.png")->isVisible(), !c.tapCross);
    EXPECT_EQ(spriteWithPicture(policy, "privecypolicy/white.png")->isVisible(), !c.tapCross);
    if (c.tapCross) {
        EXPECT_EQ(policy->webView(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Popup, PrivacyPopupTest,
                         ::testing::Values(PopupCase{"pageTapOff", false, false},
                                           PopupCase{"pageCross", false, true},
                                           PopupCase{"noPageTapOff", true, false},
                                           PopupCase{"noPageCross", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The exit dialog freezes the menu through the gate: its buttons may lie over play,
// and answering "no" must not start a game underneath.
TEST_F(MainMenuTest, OpenExitDialogFreezesTheMenuBeneathIt) {
    bootToMenu();
    harness.key(engine::KeyCode::Back);
    harness.advance(0.5);
    ASSERT_TRUE(read(keys::exitVisible));
    ASSERT_TRUE(harness.tap("playBtn"));
    harness.advance(2.5);
    EXPECT_TRUE(read(keys::firstLoad)) << "play did not fire";
    EXPECT_NE(menu(), nullptr);
    harness.key(engine::KeyCode::Back); // closes; the gate opens 1.5 s later
    harness.advance(1.6);
    ASSERT_TRUE(harness.tap("playBtn"));
    harness.advance(kFrame);
    EXPECT_FALSE(read(keys::firstLoad));
}
