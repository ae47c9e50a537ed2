#include "base/Root.h"

#include "base/GameConfig.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"

#include <jni.h>

namespace snugglevale {

namespace {

void* gVm = nullptr;

// The environment of the calling thread, attaching it if the VM does not know it.
JNIEnv* environment(void* untypedVm) {
    auto* vm = static_cast<JavaVM*>(untypedVm);
    if (!vm)
        return nullptr;
    void* env = nullptr;
    const jint got = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (got == JNI_OK)
        return static_cast<JNIEnv*>(env);
    if (got == JNI_EDETACHED &&
        vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK)
        return static_cast<JNIEnv*>(env);
    return nullptr;
}

// A host that throws must not take the game down: note it and carry on.
bool clearException(JNIEnv* env, const char* what) {
    if (!env->ExceptionCheck())
        return false;
    env->ExceptionClear();
    engine::Log::format("Root", "host exception in %s, ignored", what);
    return true;
}

// The host class, or nullptr (a missing class is a host without the methods).
jclass findHost(JNIEnv* env, const std::string& hostClass) {
    jclass cls = env->FindClass(hostClass.c_str());
    if (clearException(env, "FindClass") || !cls)
        return nullptr;
    return cls;
}

} // namespace

void Root::setJavaVM(void* vm) {
    gVm = vm;
}
void* Root::javaVM() {
    return gVm;
}

Root* Root::getInstance() {
    // Created on first use and never destroyed, as the host may call back until the process ends.
    static Root* root = new Root(GameConfig::instance().hostActivityClass, gVm);
    return root;
}

Root::Root(std::string hostClass, void* vm) : hostClass_(std::move(hostClass)), vm_(vm) {
    askDeviceIdentifier();
}

void Root::askDeviceIdentifier() {
    JNIEnv* env = environment(vm_);
    if (!env)
        return;
    jclass cls = findHost(env, hostClass_);
    if (!cls)
        return;
    jmethodID method = env->GetStaticMethodID(cls, "getUniqueID", "()Ljava/lang/String;");
    if (clearException(env, "getUniqueID lookup") || !method) {
        env->DeleteLocalRef(cls);
        return;
    }
    auto* text = static_cast<jstring>(env->CallStaticObjectMethod(cls, method));
    if (!clearException(env, "getUniqueID") && text) {
        if (const char* chars = env->GetStringUTFChars(text, nullptr)) {
            deviceIdentifier_ = chars;
            env->ReleaseStringUTFChars(text, chars);
        }
    }
    if (text)
        env->DeleteLocalRef(text);
    env->DeleteLocalRef(cls);
}

void Root::callHost(const char* method, int kind) {
    // "kind" is the record's own kind; the advertisement's goes under "adKind".
    engine::Trace::instance().emit("ads", {{"method", method}, {"adKind", kind}});
    JNIEnv* env = environment(vm_);
    if (!env)
        return;
    jclass cls = findHost(env, hostClass_);
    if (!cls)
        return;
    jmethodID id = env->GetStaticMethodID(cls, method, "(I)V");
    if (!clearException(env, method) && id) {
        env->CallStaticVoidMethod(cls, id, static_cast<jint>(kind));
        clearException(env, method);
    }
    env->DeleteLocalRef(cls);
}

void Root::loadAds(int kind) {
    callHost("loadAd", kind);
}
void Root::showAds(int kind) {
    callHost("showAd", kind);
}
void Root::hideAds(int kind) {
    callHost("hideAd", kind);
}

} // namespace snugglevale
