#include "engine/runtime/JavaHost.h"

#include "engine/base/Log.h"

#include <jni.h>
#include <map>
#include <mutex>
#include <vector>

namespace engine {

namespace {

void* gProcessVm = nullptr;

// Found classes, as global references of the one VM a process has.
std::mutex gClassesMutex;
std::map<std::string, jclass> gClasses;

// The environment of the calling thread, attaching it if the VM does not know it.
JNIEnv* environment(void* untypedVm) {
    auto* vm = static_cast<JavaVM*>(untypedVm);
    if (!vm)
        return nullptr;
    void* env = nullptr;
    const jint got = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (got == JNI_OK)
        return static_cast<JNIEnv*>(env);
        // Android's jni.h takes JNIEnv** here, the JDK's void**.
#ifdef __ANDROID__
    JNIEnv* attached = nullptr;
#else
    void* attached = nullptr;
#endif
    if (got == JNI_EDETACHED && vm->AttachCurrentThread(&attached, nullptr) == JNI_OK)
        return static_cast<JNIEnv*>(attached);
    return nullptr;
}

// A host that throws must not take the game down: note it and carry on.
bool clearException(JNIEnv* env, const char* what) {
    if (!env->ExceptionCheck())
        return false;
    env->ExceptionClear();
    Log::format("host", "host exception in %s, ignored", what);
    return true;
}

// The class, or nullptr (a missing class is a host without the methods).
jclass findClass(JNIEnv* env, const std::string& name) {
    std::lock_guard lock(gClassesMutex);
    if (auto known = gClasses.find(name); known != gClasses.end())
        return known->second;
    jclass local = env->FindClass(name.c_str());
    if (clearException(env, "FindClass") || !local)
        return nullptr;
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    gClasses.emplace(name, global);
    return global;
}

// Looks the static method up, turns the arguments into JNI values, lets `call` make the
// call and releases what was made for it. False when nothing was called or the call threw.
template <class Call>
bool callStatic(void* vm, const std::string& className, const char* method, const char* signature,
                std::initializer_list<JavaHost::Arg> args, Call call) {
    JNIEnv* env = environment(vm);
    if (!env)
        return false;
    jclass cls = findClass(env, className);
    if (!cls)
        return false;
    jmethodID id = env->GetStaticMethodID(cls, method, signature);
    if (clearException(env, method) || !id)
        return false;
    std::vector<jvalue> values;
    std::vector<jobject> made;
    for (const JavaHost::Arg& arg : args) {
        jvalue value{};
        if (const int* number = std::get_if<int>(&arg))
            value.i = *number;
        else if (const bool* flag = std::get_if<bool>(&arg))
            value.z = *flag ? JNI_TRUE : JNI_FALSE;
        else
            made.push_back(value.l = env->NewStringUTF(std::get<std::string>(arg).c_str()));
        values.push_back(value);
    }
    call(env, cls, id, values.data());
    const bool threw = clearException(env, method);
    for (jobject object : made)
        env->DeleteLocalRef(object);
    return !threw;
}

} // namespace

void JavaHost::setProcessVM(void* javaVM) {
    gProcessVm = javaVM;
}

void* JavaHost::processVM() {
    return gProcessVm;
}

bool JavaHost::preload(const std::string& className) const {
    JNIEnv* env = environment(vm_);
    return env && findClass(env, className);
}

bool JavaHost::callVoid(const std::string& className, const char* method, const char* signature,
                        std::initializer_list<Arg> args) const {
    return callStatic(vm_, className, method, signature, args,
                      [](JNIEnv* env, jclass cls, jmethodID id, const jvalue* values) {
                          env->CallStaticVoidMethodA(cls, id, values);
                      });
}

std::optional<int> JavaHost::callInt(const std::string& className, const char* method,
                                     const char* signature, std::initializer_list<Arg> args) const {
    jint result = 0;
    const bool called =
        callStatic(vm_, className, method, signature, args,
                   [&](JNIEnv* env, jclass cls, jmethodID id, const jvalue* values) {
                       result = env->CallStaticIntMethodA(cls, id, values);
                   });
    return called ? std::optional<int>(result) : std::nullopt;
}

std::optional<std::string> JavaHost::callString(const std::string& className, const char* method,
                                                const char* signature,
                                                std::initializer_list<Arg> args) const {
    std::optional<std::string> result;
    callStatic(vm_, className, method, signature, args,
               [&](JNIEnv* env, jclass cls, jmethodID id, const jvalue* values) {
                   auto* text = static_cast<jstring>(env->CallStaticObjectMethodA(cls, id, values));
                   if (env->ExceptionCheck() || !text)
                       return; // the caller clears what was thrown
                   if (const char* chars = env->GetStringUTFChars(text, nullptr)) {
                       result = chars;
                       env->ReleaseStringUTFChars(text, chars);
                   }
                   env->DeleteLocalRef(text);
               });
    return result;
}

} // namespace engine
