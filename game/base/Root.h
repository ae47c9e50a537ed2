#pragma once

#include <string>

namespace snugglevale {

// The bridge to the Android host activity, which shows the advertisements:
// the game only says when to load, show or hide them, by kind (1: the banner
// of the menus, 2: the full-screen advertisement). Each call looks the host's
// static method up and calls it if the host has it. Without a Java VM (the
// desktop) the calls only appear in the trace.
class Root {
public:
    static Root* getInstance();
    // The host's class path ("com/example/Activity") and, optionally, its VM.
    // The VM is a JavaVM*, passed untyped to keep jni.h out of the game's headers
    // (the JDK and the Android NDK declare JavaVM differently).
    Root(std::string hostClass, void* javaVM);

    void loadAds(int kind);
    void showAds(int kind);
    void hideAds(int kind);

    // "1234567890" until the host answers. Held only because the host offers it:
    // nothing reads it, and it is never logged or traced.
    const std::string& deviceIdentifier() const { return deviceIdentifier_; }

    // The VM the library was loaded into (JNI_OnLoad), or one a test started.
    static void setJavaVM(void* javaVM);
    static void* javaVM();

private:
    void callHost(const char* method, int kind);
    void askDeviceIdentifier();

    std::string hostClass_;
    void* vm_;
    std::string deviceIdentifier_ = "1234567890";
};

} // namespace snugglevale
