/*
 * Shows a web page as a node of the scene. With a Java VM the page is a host view known here by
 * the number nativeId_, and the node tells it what to load, where to sit and whether to show.
 * Without one the node draws a panel with the address on it, and a tap opens that address outside.
 * loadURL() makes the host view on first use; a negative nativeId_ means there is none, and calls
 * to it are skipped. Links travel the other way: the host's thread queues them and update() takes
 * them on the main thread.
 */
#include "engine/runtime/WebView.h"

#include "engine/base/Create.h"
#include "engine/base/Trace.h"
#include "engine/director/SceneManager.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchOneByOneListener.h"
#include "engine/net/AddressOpener.h"
#include "engine/runtime/JavaHost.h"
#include "engine/scene/Label.h"
#include "engine/scene/RenderQueue.h"

#include <algorithm>
#include <jni.h>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {

namespace {

constexpr const char* kFont = "fonts/Andika-Regular.ttf";
constexpr float kAddressSize = 22.0f;
constexpr float kHintSize = 18.0f;
constexpr float kMargin = 24.0f;
constexpr Color4B kInk{60, 60, 70, 255};

// The host's helper that owns the android.webkit.WebView instances
// (android/app/src/main/java/com/pebbleloom/snugglevale/WebViewBridge.java).
constexpr const char* kBridgeClass = "com/pebbleloom/snugglevale/WebViewBridge";

JavaHost bridge() {
    return JavaHost::process();
}

// Links a page asked for, handed over on the host's UI thread and taken by
// their view on the main thread.
std::mutex gLinksMutex;
// Each entry pairs a host view's number with an address, so several views can share the one queue.
std::vector<std::pair<int, std::string>> gLinks;

void JNICALL linkFromHost(JNIEnv* env, jclass, jint view, jstring address) {
    if (!address)
        return;
    const char* chars = env->GetStringUTFChars(address, nullptr);
    if (!chars)
        return;
    // The characters belong to the JVM until they are released, so the queue takes its own copy
    // first.
    std::lock_guard lock(gLinksMutex);
    gLinks.emplace_back(view, chars);
    env->ReleaseStringUTFChars(address, chars);
}

std::vector<std::string> takeLinks(int view) {
    std::lock_guard lock(gLinksMutex);
    std::vector<std::string> mine;
    // Takes this view's links in order of arrival and leaves those of other views queued. They are
    // returned by value, so the lock is already free when the caller opens them.
    std::erase_if(gLinks, [&](auto& link) {
        if (link.first != view)
            return false;
        mine.push_back(std::move(link.second));
        return true;
    });
    return mine;
}

} // namespace

WebView* WebView::create() {
    return createObject<WebView>();
}

bool WebView::registerHostNatives(void* jniEnv) {
    auto* env = static_cast<JNIEnv*>(jniEnv);
    jclass cls = env->FindClass(kBridgeClass);
    // A pending Java exception has to be cleared before further JNI calls are made, here and again
    // after RegisterNatives.
    if (env->ExceptionCheck() || !cls) {
        env->ExceptionClear();
        return false;
    }
    // The signature must match what linkFromHost takes after the environment and class: an int and
    // a String, with nothing returned.
    const JNINativeMethod methods[] = {{const_cast<char*>("nativeOpenLink"),
                                        const_cast<char*>("(ILjava/lang/String;)V"),
                                        reinterpret_cast<void*>(&linkFromHost)}};
    const bool registered = env->RegisterNatives(cls, methods, 1) == JNI_OK;
    if (env->ExceptionCheck())
        env->ExceptionClear();
    env->DeleteLocalRef(cls);
    return registered && bridge().preload(kBridgeClass);
}

bool WebView::init() {
    setAnchorPoint({0.5f, 0.5f});
    // With a Java VM the host shows the real page over the game's surface.
    nativePage_ = bridge().hasVM();
    address_ = Label::create("", kFont, kAddressSize);
    hint_ = Label::create("tap to open in the browser", kFont, kHintSize);
    for (Label* label : {address_.get(), hint_.get()}) {
        label->setTextColor(kInk);
        label->setVisible(!nativePage_);
        addChild(label);
    }
    auto* listener = TouchOneByOneListener::create();
    listener->setSwallowTouches(true);
    // The touch is claimed only when there is an address to open, the node is on screen and the
    // finger is inside it. This holds with a host page as well, though the release then opens
    // nothing.
    listener->onTouchBegan = [this](Touch* touch, Event*) {
        return !url_.empty() && isShownOnScreen() && contains(touch->location());
    };
    // The position is tested again on release, so sliding off the panel before lifting the finger
    // cancels the tap.
    listener->onTouchEnded = [this](Touch* touch, Event*) {
        if (!nativePage_ && contains(touch->location()))
            openOutside(url_);
    };
    SceneManager::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(listener,
                                                                                      this);
    if (nativePage_)
        scheduleUpdate();
    return true;
}

WebView::~WebView() {
    if (nativeId_ >= 0)
        bridge().callVoid(kBridgeClass, "remove", "(I)V", {nativeId_});
}

void WebView::loadURL(const std::string& url) {
    url_ = url;
    address_->setText(url);
    layoutLabels();
    Trace::instance().emit("webview", {{"url", url}});
    if (!nativePage_)
        return;
    // A failed create leaves -1 here, so the next loadURL() tries again.
    if (nativeId_ < 0)
        nativeId_ = bridge().callInt(kBridgeClass, "create", "()I").value_or(-1);
    if (nativeId_ >= 0)
        bridge().callVoid(kBridgeClass, "loadUrl", "(ILjava/lang/String;)V", {nativeId_, url});
}

void WebView::setScalesPageToFit(bool scales) {
    scalesPageToFit_ = scales;
    if (nativeId_ >= 0)
        bridge().callVoid(kBridgeClass, "setScalesPageToFit", "(IZ)V", {nativeId_, scales});
}

void WebView::setVisible(bool visible) {
    Node::setVisible(visible);
    // The page follows the whole parent chain and the running state, not just this flag:
    // setVisible(true) under a hidden parent still sends false to the host.
    showNativePage(isShownOnScreen());
}

void WebView::setContentSize(Size size) {
    Node::setContentSize(size);
    // There is nothing to lay out until init() has made the labels.
    if (address_)
        layoutLabels();
}

void WebView::onEnter() {
    Node::onEnter();
    // This comes after the base call because isShownOnScreen() also asks whether the node is
    // running.
    showNativePage(isShownOnScreen());
}

void WebView::onExit() {
    Node::onExit();
    // A page left on screen would float over the next scene.
    showNativePage(false);
}

void WebView::update(float) {
    if (nativeId_ < 0)
        return;
    // The page's own links leave the game the way a tap on the stand-in does.
    for (const std::string& link : takeLinks(nativeId_))
        openOutside(link);
    // The transform is read on each update while shown, because moving or scaling a parent moves
    // the page without any call on this node.
    if (isShownOnScreen())
        updateNativeView(nodeToWorldTransform());
}

void WebView::openOutside(const std::string& address) {
    if (opener_)
        opener_(address);
    else
        AddressOpener::instance().open(address);
}

void WebView::showNativePage(bool shown) {
    if (nativeId_ >= 0)
        bridge().callVoid(kBridgeClass, "setVisible", "(IZ)V", {nativeId_, shown});
}

bool WebView::isShownOnScreen() const {
    for (const Node* n = this; n; n = n->parent())
        if (!n->isVisible())
            return false;
    return isRunning();
}

bool WebView::contains(Vec2 worldPoint) const {
    const Size s = contentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(convertToNodeSpace(worldPoint));
}

void WebView::layoutLabels() {
    const Size s = contentSize();
    address_->setPosition(s.width / 2, s.height * 0.56f);
    hint_->setPosition(s.width / 2, s.height * 0.40f);
    // A long address shrinks to fit the panel rather than spill out of it.
    for (Label* label : {address_.get(), hint_.get()}) {
        const float width = label->contentSize().width;
        // In a panel 448 wide the margins leave 400, so a label 500 wide is scaled to 0.8. One
        // that fits is set back to 1, which undoes the shrink of an earlier, longer address.
        const float room = std::max(0.0f, s.width - 2 * kMargin);
        label->setScale(width > room && width > 0 ? room / width : 1.0f);
    }
}

void WebView::draw(RenderQueue& queue, const AffineTransform& world, float opacity) {
    if (!nativePage_ && opacity > 0.0f)
        queue.addSolidRect(globalZOrder(), world, contentSize(), color(), opacity);
}

void WebView::updateNativeView(const AffineTransform& world) {
    View* view = SceneManager::instance().view();
    if (!view || nativeId_ < 0)
        return;
    const Size s = contentSize();
    const Rect box = world.applyToRect({0, 0, s.width, s.height});
    // World y grows upwards and view y downwards, so the box's maxY gives the top edge and its
    // minY the bottom.
    const Vec2 topLeft = view->convertToView({box.minX(), box.maxY()});
    const Vec2 bottomRight = view->convertToView({box.maxX(), box.minY()});
    const Rect pixels(topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y);
    // An unchanged rectangle is not sent again, which spares a call into Java on each frame that
    // the page stays still.
    if (pixels == nativeRect_)
        return;
    nativeRect_ = pixels;
    bridge().callVoid(kBridgeClass, "setRect", "(IIIII)V",
                      {nativeId_, int(pixels.minX()), int(pixels.minY()), int(pixels.size.width),
                       int(pixels.size.height)});
}

} // namespace engine
