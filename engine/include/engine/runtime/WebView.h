#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

#include <functional>
#include <string>

namespace engine {

class Label;
class TouchOneByOneListener;

// A web page inside a rectangle of the scene (the content size, centred on
// the position). With a Java VM (Android) it is the host's web view laid over
// the game's surface (JavaHost, the host's WebViewBridge); a link the page asks
// for comes back here and leaves through the opener below, never inside the
// view. On desktop a stand-in is drawn instead: a white panel with the page's
// address and "tap to open in the browser"; a tap on it opens the address
// through AddressOpener (or the opener the game put in its place).
class WebView : public Node {
public:
    static WebView* create();
    bool init() override;
    // Gives the host's WebViewBridge its native method (a JNIEnv*, untyped as in
    // JavaHost): JNI_OnLoad calls it, where the app's classes can be found.
    static bool registerHostNatives(void* jniEnv);

    void loadURL(const std::string& url);
    const std::string& url() const { return url_; }
    // Kept for the Android view; the desktop stand-in has nothing to scale.
    void setScalesPageToFit(bool scales);
    bool scalesPageToFit() const { return scalesPageToFit_; }
    // What a tap on the desktop stand-in does with the address. Unset (or empty):
    // AddressOpener::open. A game that asks a grown-up first puts its own here.
    using Opener = std::function<void(const std::string& address)>;
    void setOpener(Opener opener) { opener_ = std::move(opener); }

    void setVisible(bool visible) override;
    void setContentSize(Size size) override;
    void onEnter() override;
    void onExit() override;
    void draw(RenderQueue& queue, const AffineTransform& world, float opacity) override;
    // The page's links and place, each frame (the host page follows the node).
    void update(float dt) override;

protected:
    template <class T, class... Args> friend T* createObject(Args&&... args);
    WebView() = default;
    ~WebView() override;

private:
    bool isShownOnScreen() const;
    bool contains(Vec2 worldPoint) const;
    void layoutLabels();
    void openOutside(const std::string& address);
    void showNativePage(bool shown);
    void updateNativeView(const AffineTransform& world);

    std::string url_;
    Opener opener_;
    bool scalesPageToFit_ = false;
    RefPtr<Label> address_;
    RefPtr<Label> hint_;
    bool nativePage_ = false;
    int nativeId_ = -1; // the host's number for its page
    Rect nativeRect_;
};

} // namespace engine
