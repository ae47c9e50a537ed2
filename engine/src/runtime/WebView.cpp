#include "engine/runtime/WebView.h"

#include "engine/base/Create.h"
#include "engine/base/Trace.h"
#include "engine/director/SceneManager.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchOneByOneListener.h"
#include "engine/net/AddressOpener.h"
#include "engine/scene/Label.h"
#include "engine/scene/RenderQueue.h"

#include <algorithm>

#ifdef __ANDROID__
#include <SDL_system.h>
#include <jni.h>
#endif

namespace engine {

namespace {

constexpr const char* kFont = "fonts/Andika-Regular.ttf";
constexpr float kAddressSize = 22.0f;
constexpr float kHintSize = 18.0f;
constexpr float kMargin = 24.0f;
constexpr Color4B kInk{60, 60, 70, 255};

#ifdef __ANDROID__
// The host activity's helper that owns the android.webkit.WebView instances,
// found through the activity's class loader (FindClass on this thread only
// sees system classes). Its Java side lives with the host activity.
constexpr const char* kBridgeClass = "com.pebbleloom.snugglevale.WebViewBridge";

jclass bridgeClass(JNIEnv* env) {
    static jclass cached = nullptr;
    if (cached)
        return cached;
    jobject activity = static_cast<jobject>(SDL_AndroidGetActivity());
    if (!activity)
        return nullptr;
    jclass activityClass = env->GetObjectClass(activity);
    jmethodID getLoader =
        env->GetMethodID(activityClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    jobject loader = env->CallObjectMethod(activity, getLoader);
    jclass loaderClass = env->GetObjectClass(loader);
    jmethodID loadClass =
        env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    jstring name = env->NewStringUTF(kBridgeClass);
    auto found = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, name));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        found = nullptr;
    }
    if (found)
        cached = static_cast<jclass>(env->NewGlobalRef(found));
    env->DeleteLocalRef(name);
    env->DeleteLocalRef(activity);
    return cached;
}

template <class... Args> void callBridge(const char* method, const char* signature, Args... args) {
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    jclass bridge = env ? bridgeClass(env) : nullptr;
    if (!bridge)
        return;
    jmethodID id = env->GetStaticMethodID(bridge, method, signature);
    if (id)
        env->CallStaticVoidMethod(bridge, id, args...);
    if (env->ExceptionCheck())
        env->ExceptionClear();
}

int createNative() {
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    jclass bridge = env ? bridgeClass(env) : nullptr;
    if (!bridge)
        return -1;
    jmethodID create = env->GetStaticMethodID(bridge, "create", "()I");
    const int id = create ? env->CallStaticIntMethod(bridge, create) : -1;
    if (env->ExceptionCheck())
        env->ExceptionClear();
    return id;
}

void loadNative(int id, const std::string& url) {
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    if (!env || id < 0)
        return;
    jstring address = env->NewStringUTF(url.c_str());
    callBridge("loadUrl", "(ILjava/lang/String;)V", jint(id), address);
    env->DeleteLocalRef(address);
}
#endif

} // namespace

WebView* WebView::create() {
    return createObject<WebView>();
}

bool WebView::init() {
    setAnchorPoint({0.5f, 0.5f});
    address_ = Label::create("", kFont, kAddressSize);
    hint_ = Label::create("tap to open in the browser", kFont, kHintSize);
    for (Label* label : {address_.get(), hint_.get()}) {
        label->setTextColor(kInk);
        addChild(label);
    }
#ifdef __ANDROID__
    // The real page covers the rectangle; the stand-in labels stay hidden.
    address_->setVisible(false);
    hint_->setVisible(false);
#endif
    auto* listener = TouchOneByOneListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event*) {
        return !url_.empty() && isShownOnScreen() && contains(touch->location());
    };
#ifndef __ANDROID__
    listener->onTouchEnded = [this](Touch* touch, Event*) {
        if (!contains(touch->location()))
            return;
        if (opener_)
            opener_(url_);
        else
            AddressOpener::instance().open(url_);
    };
#endif
    SceneManager::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(listener,
                                                                                      this);
    return true;
}

WebView::~WebView() {
#ifdef __ANDROID__
    if (nativeId_ >= 0)
        callBridge("remove", "(I)V", jint(nativeId_));
#endif
}

void WebView::loadURL(const std::string& url) {
    url_ = url;
    address_->setText(url);
    layoutLabels();
    Trace::instance().emit("webview", {{"url", url}});
#ifdef __ANDROID__
    if (nativeId_ < 0)
        nativeId_ = createNative();
    loadNative(nativeId_, url);
#endif
}

void WebView::setScalesPageToFit(bool scales) {
    scalesPageToFit_ = scales;
#ifdef __ANDROID__
    if (nativeId_ >= 0)
        callBridge("setScalesPageToFit", "(IZ)V", jint(nativeId_), jboolean(scales));
#endif
}

void WebView::setVisible(bool visible) {
    Node::setVisible(visible);
#ifdef __ANDROID__
    if (nativeId_ >= 0)
        callBridge("setVisible", "(IZ)V", jint(nativeId_), jboolean(isShownOnScreen()));
#endif
}

void WebView::setContentSize(Size size) {
    Node::setContentSize(size);
    if (address_)
        layoutLabels();
}

void WebView::onEnter() {
    Node::onEnter();
#ifdef __ANDROID__
    if (nativeId_ >= 0)
        callBridge("setVisible", "(IZ)V", jint(nativeId_), jboolean(isShownOnScreen()));
#endif
}

void WebView::onExit() {
    Node::onExit();
#ifdef __ANDROID__
    // A page left on screen would float over the next scene.
    if (nativeId_ >= 0)
        callBridge("setVisible", "(IZ)V", jint(nativeId_), jboolean(false));
#endif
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
        const float room = std::max(0.0f, s.width - 2 * kMargin);
        label->setScale(width > room && width > 0 ? room / width : 1.0f);
    }
}

void WebView::visit(RenderQueue& queue, const AffineTransform& parentTransform,
                    float parentOpacity) {
    Node::visit(queue, parentTransform, parentOpacity);
#ifdef __ANDROID__
    if (isVisible())
        updateNativeView(parentTransform.concat(nodeToParentTransform()));
#endif
}

void WebView::draw(RenderQueue& queue, const AffineTransform& world, float opacity) {
#ifdef __ANDROID__
    (void)queue;
    (void)world;
    (void)opacity;
#else
    if (opacity > 0.0f)
        queue.addSolidRect(globalZOrder(), world, contentSize(), color(), opacity);
#endif
}

void WebView::updateNativeView(const AffineTransform& world) {
#ifdef __ANDROID__
    View* view = SceneManager::instance().view();
    if (!view || nativeId_ < 0)
        return;
    const Size s = contentSize();
    const Rect box = world.applyToRect({0, 0, s.width, s.height});
    const Vec2 topLeft = view->convertToView({box.minX(), box.maxY()});
    const Vec2 bottomRight = view->convertToView({box.maxX(), box.minY()});
    const Rect pixels(topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y);
    if (pixels == nativeRect_)
        return;
    nativeRect_ = pixels;
    callBridge("setRect", "(IIIII)V", jint(nativeId_), jint(pixels.minX()), jint(pixels.minY()),
               jint(pixels.size.width), jint(pixels.size.height));
#else
    (void)world;
#endif
}

} // namespace engine
