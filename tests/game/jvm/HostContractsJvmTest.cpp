// The game against the Android host's classes, on a desktop Java VM: the
// stand-ins carry exactly the declarations of android/'s AppActivity and
// WebViewBridge (tools/dev/jni-test-hosts.py), so a signature changed on
// either side fails here.
#include "GameTestSupport.h"
#include "TestJvm.h"
#include "activities/dressup/GamePlaySceneDressUp.h"
#include "base/GameConfig.h"
#include "base/HostGallery.h"
#include "base/Root.h"
#include "base/StoredKeys.h"
#include "engine/base/Trace.h"
#include "engine/runtime/JavaHost.h"
#include "engine/runtime/WebView.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "menus/torvikPolicy.h"

#include <gtest/gtest.h>
#include <string>

using namespace snugglevale;
using engine::Vec2;

namespace {

// Written with slashes, the form JNI's FindClass takes; the same strings name the classes for
// hostCalls().
constexpr const char* kActivity = "com/pebbleloom/snugglevale/AppActivity";
constexpr const char* kBridge = "com/pebbleloom/snugglevale/WebViewBridge";

// The process's VM is the test VM while a test runs, as JNI_OnLoad makes it on a device.
class HostContractTest : public ::testing::Test {
protected:
    AddressesOpenAtTheTap addressesOpenAtTheTap;
    // Both reads drop their text on purpose. The VM and its classes live on from test to test,
    // while the tests compare a record from its first call, so whatever was written down earlier
    // has to be taken off before the test begins.
    void SetUp() override {
        engine::JavaHost::setProcessVM(testVm());
        hostCalls(kActivity);
        hostCalls(kBridge);
    }
    // The harness goes down while the process still has its VM, and only then is the VM taken
    // away. googletest runs this after a failed ASSERT too, so the next test does not inherit
    // either of them.
    void TearDown() override {
        harness.shutdown();
        engine::JavaHost::setProcessVM(nullptr);
    }
    // Looks for a piece of a record, so a test can quote just the JSON fields it cares about. A
    // false only covers what was traced up to this call; advance the harness first.
    bool traced(const std::string& text) const {
        for (const std::string& record : harness.trace())
            if (record.find(text) != std::string::npos)
                return true;
        return false;
    }
    // Java's UI thread handing over a link the page asked for.
    static void pageAsksFor(int view, const char* address) {
        // A Java exception does not unwind C++ code, it stays pending in env and most later JNI
        // calls are forbidden until it is cleared, hence the check straight after the call. ASSERT
        // leaves this helper only; the calling test goes on.
        JNIEnv* env = testEnv();
        jclass bridge = env->FindClass(kBridge);
        jmethodID call =
            env->GetStaticMethodID(bridge, "callNativeOpenLink", "(ILjava/lang/String;)V");
        jstring text = env->NewStringUTF(address);
        env->CallStaticVoidMethod(bridge, call, jint(view), text);
        ASSERT_FALSE(env->ExceptionCheck());
        // This thread never returns into Java, which is what would release local references by
        // itself, so they are deleted by hand.
        env->DeleteLocalRef(text);
        env->DeleteLocalRef(bridge);
    }

    // Tests that never boot it still pass through its shutdown() in TearDown.
    engine::Harness harness;
};

TEST_F(HostContractTest, AdsBridgeCallsTheHostActivity) {
    Root root(GameConfig::instance().hostActivityClass, testVm());
    root.loadAds(2);
    root.showAds(2);
    root.hideAds(1);
    // getUniqueID stands first although the test has not asked for it yet: Root fetches the
    // identifier on its own before the first advertisement call, and deviceIdentifier() then gives
    // back that answer.
    EXPECT_EQ(hostCalls(kActivity), "getUniqueID();loadAd(2);showAd(2);hideAd(1);");
    EXPECT_EQ(root.deviceIdentifier(), "getUniqueID answer");
}

TEST_F(HostContractTest, PhotoGoesToTheHostGalleryInsteadOfADesktopCopy) {
    SceneApp app([] { return GamePlaySceneDressUp::createScene(); });
    ASSERT_TRUE(harness.boot(app)) << harness.lastError();
    write(keys::BigBannerCross, true); // the banner is closed and the wardrobe in
    harness.advance(2.1);
    auto* scene = dynamic_cast<GamePlaySceneDressUp*>(harness.runningLayer());
    ASSERT_NE(scene, nullptr);
    // position() is in the parent's space and tap() wants the screen's, so the parent, not the
    // camera itself, does the conversion.
    const engine::Node* camera = scene->cameraSprite();
    ASSERT_TRUE(harness.tap(camera->parent()->convertToWorldSpace(camera->position())));
    harness.advance(0.5);
    const std::string photo =
        (std::filesystem::path(harness.dataDir()) / GamePlaySceneDressUp::kPhotoFile).string();
    // The scene asked for its advertisements on the way in; the photo came last.
    EXPECT_TRUE(hostCalls(kActivity).ends_with("showAd(2);savePhoto(" + photo + ");"));
    // The game's own file has to be there for the host to read, but no second copy may appear
    // under Pictures, the desktop's way of keeping a photo.
    EXPECT_TRUE(std::filesystem::is_regular_file(photo));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(harness.dataDir()) / "Pictures"));
}

// Each half removes one condition and leaves the other in place: first the setting is off with a
// VM present, then the setting is on with no VM. GameConfig is shared by the whole process, so
// keepPhotos must not be left false. The last check still works without a process VM because
// hostCalls() uses the test's own environment.
TEST_F(HostContractTest, WithoutAVmOrWithKeepPhotosOffThePhotoStaysWithTheGame) {
    GameConfig& config = GameConfig::instance();
    config.keepPhotos = false;
    EXPECT_FALSE(HostGallery::savePhoto("/nowhere/GalleryImageName.png"));
    config.keepPhotos = true;
    engine::JavaHost::setProcessVM(nullptr);
    EXPECT_FALSE(HostGallery::savePhoto("/nowhere/GalleryImageName.png"));
    EXPECT_EQ(hostCalls(kActivity), "");
}

TEST_F(HostContractTest, PrivacyPageIsTheHostsWebViewAndItsLinksLeaveThroughTheGame) {
    // Has to come before pageAsksFor(), whose Java call needs the game's native side to be bound.
    ASSERT_TRUE(engine::WebView::registerHostNatives(testEnv()));
    torvikPolicy* popup = nullptr;
    SceneApp app([&popup] {
        engine::Scene* scene = engine::Scene::create();
        auto* menu = engine::Layer::create();
        scene->addChild(menu);
        popup = torvikPolicy::createtorvikPolicy(nullptr, menu);
        menu->addChild(popup, 3);
        popup->showpolicyBg();
        return scene;
    });
    ASSERT_TRUE(harness.boot(app)) << harness.lastError();
    harness.advance(0.1);
    // Read once and kept, since three checks below look into the same stretch of calls.
    const std::string opened = hostCalls(kBridge);
    const std::string page = GameConfig::instance().privacyPageAddress;
    // rfind with position 0 matches only at the very start, so these three calls must come first
    // and in this order. The visibility and the rectangle may follow in either order and are
    // merely searched for.
    EXPECT_EQ(opened.rfind("create();loadUrl(1," + page + ");setScalesPageToFit(1,true);", 0), 0u)
        << opened;
    EXPECT_NE(opened.find("setVisible(1,true);"), std::string::npos) << opened;
    EXPECT_NE(opened.find("setRect(1,"), std::string::npos) << opened;

    // Links the page asks for open outside, and only through the allowlist.
    pageAsksFor(1, "https://www.pebbleloom.com/about.html");
    pageAsksFor(1, "intent://settings#Intent;end");
    // The page above was created as view 1, and there is no view 7. Its request must leave no
    // record at all, unlike the intent link, which is recorded as refused.
    pageAsksFor(7, "https://www.pebbleloom.com/other-view.html");
    harness.advance(0.1);
    EXPECT_TRUE(traced(R"("url":"https://www.pebbleloom.com/about.html","allowed":true)"));
    EXPECT_TRUE(traced(R"("url":"intent://settings#Intent;end","allowed":false)"));
    EXPECT_FALSE(traced("other-view.html"));

    ASSERT_TRUE(harness.tap(Vec2{926.2f, 45.63f})); // the cross
    harness.advance(0.1);
    EXPECT_NE(hostCalls(kBridge).find("setVisible(1,false);"), std::string::npos);
}

} // namespace
