/*
 * Starts one Java VM for the whole test program and hands the tests the VM, its JNI environment
 * and the calls a host class wrote down. A JNIEnv belongs to its thread, so testEnv() and
 * hostCalls() are for the thread that started the VM.
 */
#include "TestJvm.h"

#include <gtest/gtest.h>

namespace {

JavaVM* gVm = nullptr;
JNIEnv* gEnv = nullptr;

class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string classPath = std::string("-Djava.class.path=") + SNUGGLE_JNI_CLASSES;
        JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                                  {const_cast<char*>("-Xrs"), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        ASSERT_EQ(JNI_CreateJavaVM(&gVm, reinterpret_cast<void**>(&gEnv), &args), JNI_OK);
    }
};

// Registered during static initialisation, before main() can run any test. googletest owns the
// object and deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new JvmEnvironment());

} // namespace

JavaVM* testVm() {
    return gVm;
}

JNIEnv* testEnv() {
    return gEnv;
}

std::string hostCalls(const char* hostClass) {
    jclass cls = gEnv->FindClass(hostClass);
    jmethodID method = gEnv->GetStaticMethodID(cls, "calls", "()Ljava/lang/String;");
    auto* text = static_cast<jstring>(gEnv->CallStaticObjectMethod(cls, method));
    const char* chars = gEnv->GetStringUTFChars(text, nullptr);
    // Copied here because chars is invalid after the release.
    std::string result = chars;
    gEnv->ReleaseStringUTFChars(text, chars);
    gEnv->DeleteLocalRef(text);
    gEnv->DeleteLocalRef(cls);
    return result;
}
