#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

#include <functional>
#include <string>

namespace engine {

class Label;
class TouchOneByOneListener;

// A web page inside a rectangle of the scene (the content size, centred on
// the position). On Android it is the platform's web view laid over the
// game's surface. On desktop a stand-in is drawn instead: a white panel with
// the page's address and "tap to open in the browser"; a tap on it opens the
// address through AddressOpener (or the opener the game put in its place).
class WebView : public Node {
public:
    static WebView* create();
    bool init() override;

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
    void visit(RenderQueue& queue, const AffineTransform& parentTransform,
               float parentOpacity) override;
    void draw(RenderQueue& queue, const AffineTransform& world, float opacity) override;

protected:
    template <class T, class... Args> friend T* createObject(Args&&... args);
    WebView() = default;
    ~WebView() override;

private:
    bool isShownOnScreen() const;
    bool contains(Vec2 worldPoint) const;
    void layoutLabels();
    void updateNativeView(const AffineTransform& world);

    std::string url_;
    Opener opener_;
    bool scalesPageToFit_ = false;
    RefPtr<Label> address_;
    RefPtr<Label> hint_;
    int nativeId_ = -1; // Android only
    Rect nativeRect_;
};

} // namespace engine
